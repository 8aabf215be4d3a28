#include "viewer/engine/pointer_keys.h"
#include "book/book_sections.h"
#include "console/keys.h"
#include "console/posix/wheel_keys.h"
#include "console/screen_state.h"
#include "platform/terminal_input.h"
#include "viewer/engine/section_menu.h"

namespace {

constexpr uint8_t page_lines_per_notch = 3;

// The item whose name covers the cell; 0 for none.
uint8_t item_at(platform::ScreenCell cell)
{
    for (uint8_t m = 1; m <= book().section_count; ++m) {
        const ItemPosition p = item_position(m);
        if (cell.row == p.row && cell.col >= p.col && cell.col < p.col + section_name(m).length()) return m;
    }
    return 0;
}

} // namespace

uint8_t read_page_key(void (*redraw)())
{
    for (;;) {
        const uint8_t key = read_wheel_key(redraw, page_lines_per_notch);
        if (!screen.extended_key || key != scan_click) return key;
    }
}

uint8_t read_section_menu_key(void (*redraw)())
{
    return read_choice_key(redraw, item_at, menu.menu_choice);
}
