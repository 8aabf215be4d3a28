// The key loop and its key tables.
#include "viewer/engine/key_loop.h"
#include <cstdint>
#include "common/bytes.h"
#include "console/cursor.h"
#include "console/display_detection.h"
#include "console/keyboard.h"
#include "console/keys.h"
#include "console/screen_state.h"
#include "platform/pc.h"
#include "book/book_image.h"
#include "viewer/engine/colours.h"
#include "viewer/engine/navigation.h"
#include "viewer/engine/page_display.h"
#include "viewer/engine/pointer_keys.h"
#include "viewer/engine/section_menu.h"
#include "viewer/engine/status_line.h"
#include "viewer/engine/view_state.h"
#include "viewer/engine/viewer.h"
#include "viewer/launch/launch.h"
#include "viewer/tools/search_state.h"
#include "viewer/tools/tools.h"

namespace {

struct KeyAction {
    uint8_t code;
    void (*action)();
};

void cycle_colours()
{
    if (!is_colour_display()) return;
    next_scheme();
    draw_status_line();
    render_page();
}

void next_section_key()
{
    if (book().section_start_count > 0) next_section();
}

void fresh_search()
{
    search.search_repeat = false;
    find_text();
}

void repeat_search()
{
    if (search.search_text.empty()) return;
    search.search_repeat = true;
    find_text();
    search.search_repeat = false;
}

void menu_key()
{
    if (book().section_count > 1) section_menu();
}

void print_key()
{
    const uint8_t permission = book().output_permission;
    if (permission == 1 || permission == 2) print_text();
}

void export_key()
{
    if (book().output_permission == 2) export_text();
}

void escape_key()
{
    if (book().section_count > 1) {
        section_menu();
    } else {
        quit_question();
    }
}

// Scan codes arrive upper-cased like characters: Ctrl+Left, Ctrl+Right and
// Ctrl+PgDn as the codes of Del, Shift+F1 and Shift+F3, which therefore act
// the same.
static_assert(upper_ascii(scan_ctrl_left) == scan_del && upper_ascii(scan_ctrl_right) == scan_shift_f1 &&
              upper_ascii(scan_ctrl_pgdn) == scan_shift_f3);

constexpr KeyAction extended_keys[] = {
    {scan_up, line_up},
    {scan_down, line_down},
    {scan_pgdn, page_down},
    {scan_pgup, page_up},
    {scan_home, go_to_start},
    {scan_ctrl_pgup, go_to_start},
    {scan_end, go_to_end},
    {scan_shift_f3, go_to_end},        // and Ctrl+PgDn
    {scan_left, scroll_left_1},
    {scan_right, scroll_right_1},
    {scan_shift_tab, scroll_left_8},
    {scan_del, scroll_left_8},         // and Ctrl+Left
    {scan_shift_f1, scroll_right_8},   // and Ctrl+Right
    {scan_alt_c, cycle_colours},
    {scan_f1, show_help},
};

constexpr KeyAction character_keys[] = {
    {' ', line_down},
    {key_tab, scroll_right_8},
    {'+', next_section_key},
    {'-', previous_section},
    {'B', toggle_mark},
    {'S', save_position},
    {key_ctrl_s, restore_position},
    {'F', fresh_search},
    {'R', repeat_search},
    {key_ctrl_l, repeat_search},
    {'I', show_info},
    {'H', show_help},
    {'M', menu_key},
    {'P', print_key},
    {'T', export_key},
    {'X', launch_menu},
    {key_esc, escape_key},
};

template <int N>
void dispatch(const KeyAction (&table)[N], uint8_t code)
{
    for (const KeyAction& k : table) {
        if (k.code == code) {
            k.action();
            return;
        }
    }
}


// One pass: returns false after Q.
bool key_loop_pass()
{
    uint8_t key = upper_ascii(read_page_key(redraw_resized_page));
    if (screen.extended_key && key == scan_f10) {
        screen.extended_key = false;
        key = 'M';
    }
    if (search.enter_repeats) {
        search.enter_repeats = !screen.extended_key && key == key_enter;
        if (search.enter_repeats) key = 'R';
    }
    const bool extended = screen.extended_key;
    if (extended) {
        dispatch(extended_keys, key);
    } else {
        dispatch(character_keys, key);
    }
    draw_position();
    return extended || key != 'Q';
}

} // namespace

// The display changed size, as a child that changes the mode does: the
// screen set up again and the page drawn on its rows.
void redraw_resized_page()
{
    set_up_screen();
    draw_status_line();
    extend_mark();
    render_page();
}

void run_key_loop()
{
    while (key_loop_pass()) {}
}

void quit_question()
{
    goto_xy(1, view.screen_rows);
    platform::con_set_text_attr(0x07);
    write_here("  Quit? (Y/N) Y  ");
    goto_xy(static_cast<uint8_t>(where_x() - 3), view.screen_rows);
    cursor_on();
    for (;;) {
        const uint8_t key = upper_ascii(read_key());
        if (screen.extended_key) continue;   // only character keys answer
        if (key == key_enter || key == 'Y') quit_viewer();
        if (key == key_esc || key == 'N') break;
    }
    cursor_off();
    draw_status_line();
}
