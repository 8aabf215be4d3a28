// The X key: the launch lines among the book lines on the screen, one of
// them chosen (at once when it is the only one, else with a selection bar),
// its program run, and the page drawn again.
#include "common/bytes.h"
#include "console/display_detection.h"
#include "console/fills.h"
#include "console/keys.h"
#include "console/screen_state.h"
#include "console/screen_writes.h"
#include "book/book_image.h"
#include "viewer/engine/page_display.h"
#include "viewer/engine/status_line.h"
#include "viewer/engine/view_state.h"
#include "viewer/launch/child_run.h"
#include "viewer/launch/launch.h"
#include "viewer/launch/launch_lines.h"
#include "viewer/launch/menu_keys.h"

namespace {


struct SelectionMove {
    uint8_t scan;
    int8_t step;
};

constexpr SelectionMove selection_moves[] = {
    {scan_up, -1}, {scan_left, -1},
    {scan_down, +1}, {scan_right, +1},
};

uint16_t first_on_screen() { return view.top_line; }
uint16_t last_on_screen() { return static_cast<uint16_t>(view.top_line + view.screen_rows - 3); }
uint8_t row_of_line(uint16_t line) { return static_cast<uint8_t>(line - view.top_line + 2); }

int count_launch_lines()
{
    int count = 0;
    for (uint16_t line = first_on_screen(); line <= last_on_screen(); ++line)
        if (is_launch_line(line)) ++count;
    return count;
}

// The next launch line from line in the direction of step, wrapping around
// within the lines on the screen; there is at least one.
uint16_t next_launch_line(uint16_t line, int step)
{
    do {
        if (step > 0) line = line >= last_on_screen() ? first_on_screen() : static_cast<uint16_t>(line + 1);
        else line = line <= first_on_screen() ? last_on_screen() : static_cast<uint16_t>(line - 1);
    } while (!is_launch_line(line));
    return line;
}

void paint_bar(uint16_t line)
{
    paint_cells(1, row_of_line(line), is_colour_display() ? 0x30 : 0x70, screen_width());
}

void move_selection(uint16_t& selected, int step)
{
    if (selected >= first_on_screen() && selected <= last_on_screen())
        render_line(selected, row_of_line(selected));
    selected = next_launch_line(selected, step);
    paint_bar(selected);
}

// The reader's pick among two or more launch lines; 0 after Esc.
uint16_t select_launch_line()
{
    fast_write(1, view.screen_rows, is_colour_display() ? make_attr(14, 4) : 0x70,
               " Select program to execute with arrow keys, Press Enter or X to execute, or Esc ");
    uint16_t selected = static_cast<uint16_t>(first_on_screen() - 1);
    move_selection(selected, +1);
    for (;;) {
        const uint8_t key = read_launch_menu_key();
        if (screen.extended_key) {
            for (const SelectionMove& move : selection_moves)
                if (move.scan == key) move_selection(selected, move.step);
            continue;
        }
        const uint8_t letter = upper_ascii(key);
        if (letter == key_enter || letter == 'X') return selected;
        if (letter == key_esc) return 0;
    }
}

} // namespace

void launch_menu()
{
    const int count = count_launch_lines();
    uint16_t chosen = 0;
    if (count == 1) chosen = next_launch_line(static_cast<uint16_t>(first_on_screen() - 1), +1);
    else if (count >= 2) chosen = select_launch_line();
    if (chosen != 0) run_launch_line(line_text(chosen, true));
    draw_status_line();
    render_page();
}
