// The section menu's screen and keys.
#include "viewer/engine/page_display.h"
#include "viewer/engine/pointer_keys.h"
#include "viewer/engine/section_menu.h"
#include "common/bytes.h"
#include "console/cursor.h"
#include "console/display_detection.h"
#include "console/fills.h"
#include "console/keyboard.h"
#include "console/keys.h"
#include "console/screen_state.h"
#include "console/screen_writes.h"
#include "console/windows.h"
#include "platform/pc.h"
#include "book/book_sections.h"
#include "viewer/engine/colours.h"
#include "viewer/engine/navigation.h"
#include "viewer/engine/status_line.h"
#include "viewer/engine/view_state.h"
#include "viewer/engine/viewer.h"

namespace {

constexpr uint8_t banner_colour = 14;   // yellow
constexpr int left_bar_width = 20;
constexpr int right_bar_width = 19;

uint8_t menu_attr() { return make_attr(menu.menu_fg, menu.menu_bg); }
uint8_t item_count() { return book().section_count; }

// The banner's edges: graded shades for menu styles up to 10, one block
// character for the higher styles.
PString<20> shade_bar(int width)
{
    const uint8_t style = book().menu_style;
    PString<20> bar{};
    if (style <= 10) {
        struct Run {
            uint8_t ch, count;
        };
        const Run left[] = {{0xB0, 11}, {0xB1, 5}, {0xB2, 3}, {0xDB, 1}};
        const Run right[] = {{0xDB, 1}, {0xB2, 3}, {0xB1, 5}, {0xB0, 10}};
        for (const Run& r : width == left_bar_width ? left : right)
            for (int i = 0; i < r.count; ++i) bar.push(r.ch);
        return bar;
    }
    const uint8_t ch = style <= 20 ? 0xB0 : style <= 30 ? 0xB1 : style <= 40 ? 0xB2 : 0xDB;
    for (int i = 0; i < width; ++i) bar.push(ch);
    return bar;
}

// A banner row: the left bar, 41 copies of the middle character, the right bar.
void banner_row(uint8_t row, uint8_t middle)
{
    PString<platform::screen_columns> text{};
    text.append(shade_bar(left_bar_width));
    text.append(fill_string(41, middle));
    text.append(shade_bar(right_bar_width));
    fast_write(layout_column(1), row, menu_attr(), text);
}

// The banner's top bar on row 1, its lines below it, its bottom bar under
// them. When the items start right under the bottom bar's row (the items
// moved up on a short screen), the top bar is left out and the banner
// starts on row 1.
void draw_banner()
{
    const BookHeader& h = book();
    const uint8_t top = h.banner_line_count + 2 > menu.base ? 0 : 1;
    if (top == 1) banner_row(1, 0xDF);
    for (uint8_t i = 1; i <= h.banner_line_count; ++i) {
        const uint8_t row = static_cast<uint8_t>(top + i);
        banner_row(row, ' ');
        write_centered(layout_column(1), layout_column(platform::screen_columns), row, banner_colour, menu.menu_bg,
                       banner_line(i));
    }
    banner_row(static_cast<uint8_t>(top + h.banner_line_count + 1), 0xDC);
}

// The book's own menu lines, stored after its last line, from row 1 down.
void draw_text_form()
{
    const BookHeader& h = book();
    const uint8_t saved_offset = view.column_offset;
    view.column_offset = 0;
    view.text_menu_drawing = true;
    for (uint8_t i = 1; i <= h.text_menu_line_count && i <= view.screen_rows; ++i)
        render_line(static_cast<uint16_t>(h.line_count + i), i);
    view.text_menu_drawing = false;
    view.column_offset = saved_offset;
}

void draw_framed_form()
{
    draw_frame(layout_column(1), 1, layout_column(platform::screen_columns), view.screen_rows, menu.menu_fg,
               menu.menu_bg, 1);
    if (book().banner_line_count > 0) draw_banner();
}

void show_menu()
{
    compute_layout();
    if (book().text_menu) {
        draw_text_form();
    } else {
        draw_framed_form();
    }
    for (uint8_t m = 1; m <= item_count(); ++m) draw_item(m, false);
    draw_item(menu.menu_choice, true);
    platform::con_set_text_attr(menu_attr());
    if (!book().text_menu)
        centre_write(layout_column(1), layout_column(platform::screen_columns), view.screen_rows, menu_attr(),
                     " Select with arrow keys, Enter to accept, <C>ancel, Escape or \"Q\" to quit ");
}

uint8_t moved_choice(uint8_t key, uint8_t m)
{
    const uint8_t n = item_count();
    switch (key) {
    case scan_up: return m == 1 ? n : static_cast<uint8_t>(m - 1);
    case scan_down: return m == n ? 1 : static_cast<uint8_t>(m + 1);
    case scan_home: return 1;
    case scan_end: return n;
    case scan_left: return item_beside(m, false);
    case scan_right: return item_beside(m, true);
    default: return m;
    }
}

// The display changed size: the screen set up again and the menu laid out
// on its rows.
void redraw_resized_menu()
{
    set_up_screen();
    fill_area(1, 1, screen_width(), view.screen_rows, menu.menu_fg, menu.menu_bg, ' ');
    show_menu();
}

// Moves the highlight until a character key Enter, Esc, C or Q; returns it.
uint8_t run_menu_keys()
{
    for (;;) {
        const uint8_t key = upper_ascii(read_section_menu_key(redraw_resized_menu));
        const bool extended = screen.extended_key;
        draw_item(menu.menu_choice, false);
        if (extended) menu.menu_choice = moved_choice(key, menu.menu_choice);
        draw_item(menu.menu_choice, true);
        if (!extended && (key == key_enter || key == key_esc || key == 'C' || key == 'Q')) return key;
    }
}

// The quit box: Q or Y quits; Esc or N takes the box away again.
void quit_box()
{
    const uint8_t r = static_cast<uint8_t>(view.screen_rows / 2 - (book().banner_line_count < 3 ? 1 : 0));
    const uint8_t top = static_cast<uint8_t>(r - 1);
    const uint8_t bottom = static_cast<uint8_t>(r + 5);
    const ScreenColumn left = layout_column(21);
    const ScreenColumn right = layout_column(61);
    fill_area(left, top, right, bottom, menu.menu_fg, menu.menu_bg, ' ');
    draw_frame(left, top, right, bottom, menu.menu_fg, menu.menu_bg, 2);
    fast_write(layout_column(35), static_cast<uint8_t>(r + 2), menu_attr(), "Quit ? (Y/N)");
    for (;;) {
        const uint8_t key = upper_ascii(read_key());
        if (screen.extended_key) continue;   // only character keys answer
        if (key == 'Q' || key == 'Y') quit_viewer();
        if (key == key_esc || key == 'N') break;
    }
    fill_area(left, top, right, bottom, menu.menu_fg, menu.menu_bg, ' ');
}

// Shows the menu until the reader accepts an item or cancels.
void choose_item()
{
    for (;;) {
        show_menu();
        const uint8_t key = run_menu_keys();
        if (key == 'Q') quit_viewer();
        if (key == key_enter || key == 'C') {
            answer_key = key == 'C' ? answer_cancelled : 0;
            cursor_off();
            return;
        }
        quit_box();
    }
}

} // namespace

void section_menu()
{
    bright_background(view.adapter_class);
    set_menu_colours();
    fill_area(1, 1, screen_width(), view.screen_rows, menu.menu_fg, menu.menu_bg, ' ');
    choose_item();
    if (answer_key != answer_cancelled) view.top_line = section_start(menu.menu_choice);
    draw_status_line();
    extend_mark();
    render_page();
}
