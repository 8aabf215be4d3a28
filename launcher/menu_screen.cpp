// The menu screen: colours, the one- to three-column layout, the frame, the
// title banner, the prompt and the key loop that moves the highlight bar.
#include "console/cursor.h"
#include "console/display_detection.h"
#include "console/fills.h"
#include "console/keys.h"
#include "console/menu_columns.h"
#include "console/screen_state.h"
#include "console/screen_writes.h"
#include "platform/pc.h"
#include "console/windows.h"
#include "launcher/launcher_state.h"
#include "launcher/menu_screen.h"
#include "launcher/pointer_keys.h"

namespace {

struct ColourScheme {
    uint8_t base_fg, base_bg;
    uint8_t high_fg, high_bg;
};

// By colour_option 1 to 7, on a colour display.
const ColourScheme colour_schemes[7] = {
    {15, 1, 0, 3}, {7, 0, 0, 3}, {7, 0, 0, 4}, {15, 4, 0, 3},
    {15, 2, 2, 0}, {2, 0, 0, 7}, {2, 0, 0, 2},
};
const ColourScheme mono_scheme = {15, 0, 0, 7};

constexpr uint8_t three_column_label = 22;   // column distance 24 less 2

uint8_t base_attr() { return make_attr(launcher_menu.base_fg, launcher_menu.base_bg); }

// Up to 15 entries in one column, up to 30 in two, then three; the columns
// are centred on fixed columns for labels of width w, their rows on row 13.
MenuLayout menu_layout(uint8_t n, uint8_t w)
{
    MenuLayout l{};
    const uint8_t half_width = static_cast<uint8_t>(w / 2);
    l.second_last = n;
    if (n <= 15) {
        l.column_count = 1;
        l.first_count = n;
        l.start_col[0] = static_cast<uint8_t>(41 - half_width);
        l.top_row = static_cast<uint8_t>(13 - n / 2 - (n <= 8 ? 1 : 0));
    } else if (n <= 30) {
        l.column_count = 2;
        l.first_count = static_cast<uint8_t>(n - n / 2);
        l.start_col[0] = static_cast<uint8_t>(21 - half_width);
        l.start_col[1] = static_cast<uint8_t>(61 - half_width);
        l.top_row = static_cast<uint8_t>(13 - l.first_count / 2);
    } else {
        const uint8_t a = static_cast<uint8_t>(n / 3 + (n % 3 != 0 ? 1 : 0));
        const uint8_t rest = static_cast<uint8_t>(n - a);
        l.column_count = 3;
        l.first_count = a;
        l.second_last = static_cast<uint8_t>(a + rest / 2 + rest % 2);
        l.start_col[0] = static_cast<uint8_t>(17 - half_width);
        l.start_col[1] = static_cast<uint8_t>(41 - half_width);
        l.start_col[2] = static_cast<uint8_t>(65 - half_width);
        l.top_row = static_cast<uint8_t>(13 - a / 2);
    }
    return l;
}

// The entry that Right or Left moves to.
uint8_t entry_beside(uint8_t s, bool right)
{
    const MenuLayout& l = launcher_menu.layout;
    return column_move(MenuColumns{l.column_count, l.first_count, l.second_last, launcher.entry_count}, s, right);
}

void draw_entry(uint8_t i, uint8_t attr)
{
    uint8_t col, row;
    entry_place(i, col, row);
    fast_write(col, row, attr, launcher.menu_entries[i - 1].label);
}

// Three columns leave room for labels of 22 characters; longer ones are cut
// for good.
void fit_labels_to_three_columns()
{
    if (launcher.label_width <= three_column_label) return;
    for (int i = 0; i < launcher.entry_count; ++i) launcher.menu_entries[i].label.truncate(three_column_label);
    launcher.label_width = three_column_label;
}

// A banner end of n shade characters, light to dark towards the block that
// joins the banner's middle; the right end is the mirror of the left.
String255 banner_end(uint8_t n, bool right)
{
    const uint8_t light = static_cast<uint8_t>(n / 2);
    const uint8_t medium = static_cast<uint8_t>((n - light) / 2);
    const uint8_t dark = static_cast<uint8_t>(n - light - medium);
    String255 end{};
    if (right) {
        end.push(219);
        end.append(char_string(178, dark));
        end.append(char_string(177, medium));
        end.append(char_string(176, light));
    } else {
        end.append(char_string(176, light));
        end.append(char_string(177, medium));
        end.append(char_string(178, dark));
        end.push(219);
    }
    return end;
}

void draw_banner()
{
    int longest = 0;
    for (int k = 0; k < launcher.title_count; ++k)
        if (launcher.titles[k].length() > longest) longest = launcher.titles[k].length();
    const uint8_t width = static_cast<uint8_t>(longest + 4);
    const uint8_t left = static_cast<uint8_t>((platform::screen_columns - (width + 2)) / 2);
    const uint8_t right = static_cast<uint8_t>(platform::screen_columns - (width + 2) - left);
    const String255 left_end = banner_end(left, false);
    const String255 right_end = banner_end(right, true);

    auto banner_row = [&](uint8_t row, uint8_t middle) {
        String255 text = left_end;
        text.append(char_string(middle, width));
        text.append(right_end);
        fast_write(layout_column(1), row, base_attr(), text);
    };
    banner_row(1, 223);
    for (uint8_t k = 0; k < launcher.title_count; ++k) {
        const uint8_t row = static_cast<uint8_t>(k + 2);
        banner_row(row, ' ');
        write_centered(layout_column(1), layout_column(platform::screen_columns), row, 14, launcher_menu.base_bg,
                       launcher.titles[k]);
    }
    banner_row(static_cast<uint8_t>(launcher.title_count + 2), 220);
}

void draw_prompt()
{
    String255 prompt{};
    prompt.push(24);
    prompt.push('/');
    prompt.push(25);
    prompt.append(" to select, Enter to execute, Esc to quit");
    // The row above the frame's bottom line, or the frame's line itself when
    // the entries reach down to that row (a screen of fewer than 25 rows).
    const MenuLayout& l = launcher_menu.layout;
    const uint8_t above_frame = static_cast<uint8_t>(launcher.screen_rows - 1);
    const uint8_t row = l.top_row + l.first_count >= above_frame ? launcher.screen_rows : above_frame;
    write_centered(layout_column(1), layout_column(platform::screen_columns), row, launcher_menu.base_fg,
                   launcher_menu.base_bg, prompt);
}

void draw_menu()
{
    const uint8_t rows = launcher.screen_rows;
    fill_area(1, 1, screen_width(), rows, launcher_menu.base_fg, launcher_menu.base_bg, ' ');
    if (launcher.entry_count >= 31) fit_labels_to_three_columns();
    launcher_menu.layout = menu_layout(launcher.entry_count, launcher.label_width);
    draw_frame(layout_column(1), 1, layout_column(platform::screen_columns), rows, launcher_menu.base_fg,
               launcher_menu.base_bg, 1);
    if (launcher.title_count >= 1) draw_banner();
    for (uint8_t i = 1; i <= launcher.entry_count; ++i) draw_entry(i, base_attr());
    draw_entry(launcher_menu.selected, launcher_menu.highlight_attr);
    draw_prompt();
}

// The selection after an extended key.
uint8_t moved_selection(uint8_t scan, uint8_t s)
{
    const uint8_t n = launcher.entry_count;
    switch (scan) {
    case scan_up: return s == 1 ? n : static_cast<uint8_t>(s - 1);
    case scan_down: return s == n ? 1 : static_cast<uint8_t>(s + 1);
    case scan_home: return 1;
    case scan_end: return n;
    case scan_left: return entry_beside(s, false);
    case scan_right: return entry_beside(s, true);
    default: return s;
    }
}

} // namespace

void choose_menu_colours()
{
    if (launcher.colour_option > 7) launcher.colour_option = 1;
    const ColourScheme& scheme =
        is_colour_display() ? colour_schemes[launcher.colour_option - 1] : mono_scheme;
    launcher_menu.base_fg = scheme.base_fg;
    launcher_menu.base_bg = scheme.base_bg;
    launcher_menu.highlight_attr = make_attr(scheme.high_fg, scheme.high_bg);
}

namespace {

// The display changed size: the rows it has now, and the menu again.
void redraw_resized_menu()
{
    launcher.screen_rows = static_cast<uint8_t>(platform::con_window_bottom() + 1);
    cursor_off();
    draw_menu();
}

} // namespace

void pick_program()
{
    draw_menu();
    for (;;) {
        const uint8_t key = read_menu_key(redraw_resized_menu);
        draw_entry(launcher_menu.selected, base_attr());
        if (screen.extended_key) {
            launcher_menu.selected = moved_selection(key, launcher_menu.selected);
        } else if (key == key_esc) {
            launcher_menu.selected = 0;
            return;
        }
        draw_entry(launcher_menu.selected, launcher_menu.highlight_attr);
        if (!screen.extended_key && key == key_enter) return;
    }
}
