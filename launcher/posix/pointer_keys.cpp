/*
 * Lets a click choose a menu entry by giving the shared key reader a lookup from cell to entry and
 * the selection itself.
 */
#include "launcher/pointer_keys.h"
#include "console/posix/wheel_keys.h"
#include "launcher/launcher_state.h"
#include "launcher/menu_screen.h"
#include "platform/terminal_input.h"

namespace {

// The entry whose label covers the cell; 0 for none.
uint8_t entry_at(platform::ScreenCell cell)
{
    for (uint8_t i = 1; i <= launcher.entry_count; ++i) {
        uint8_t col, row;
        entry_place(i, col, row);
        // The right edge is exclusive: 5 characters at column 10 cover columns 10 to 14.
        if (cell.row == row && cell.col >= col && cell.col < col + launcher.menu_entries[i - 1].label.length())
            return i;
    }
    return 0;
}

} // namespace

uint8_t read_menu_key(void (*redraw)())
{
    return read_choice_key(redraw, entry_at, launcher_menu.selected);
}
