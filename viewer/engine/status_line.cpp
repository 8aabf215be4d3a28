// The status line: the title row with the section name and the right-hand
// key group, the status row with the key hints and the position indicator;
// status-row messages and the small writers that the tools share.
#include "viewer/engine/status_line.h"
#include "console/cursor.h"
#include "console/fills.h"
#include "console/keyboard.h"
#include "console/screen_state.h"
#include "console/screen_writes.h"
#include "platform/pc.h"
#include "book/book_sections.h"
#include "viewer/engine/key_loop.h"
#include "viewer/engine/view_state.h"

namespace {

constexpr uint8_t up_arrow = 24;
constexpr uint8_t down_arrow = 25;
constexpr uint8_t section_sign = 21;
constexpr int output_group_width = 19;

uint8_t status_row() { return view.screen_rows; }

using platform::screen_columns;

PString<screen_columns> right_hand_group()
{
    PString<screen_columns> group{};
    if (book().section_count > 0) {
        group.assign(view.help_available ? " F1, <M>enu, <I>nfo " : "<M>enu, <I>nfo ");
    } else {
        group.assign(" <H>elp, <I>nfo ");
    }
    return group;
}

// Laid out for 80 columns; a wider screen has the group at its right edge.
void draw_title_row()
{
    const PString<screen_columns> group = right_hand_group();
    PString<screen_columns> row{};
    row.append(book().status_title);
    while (row.len < screen_columns - group.len) row.push(' ');
    row.append(group);
    fast_write(1, 1, view.status_line_attr, row);
    if (screen_width() > screen_columns) {
        const ScreenColumn group_col = static_cast<ScreenColumn>(screen_width() - group.len + 1);
        write_across(static_cast<ScreenColumn>(row.len - group.len + 1), static_cast<ScreenColumn>(group_col - 1), 1,
                     view.status_line_attr, fill_string(screen_columns, ' '));
        fast_write(group_col, 1, view.status_line_attr, group);
    }
}

void draw_key_hints()
{
    static const char* const output_groups[] = {"", "<P>rint, ", "<P>rint, <T>o file,"};
    const uint8_t permission = book().output_permission;
    PString<screen_columns> row{};
    row.assign(" L: ");
    row.append(fill_string(10, ' '));
    const uint8_t arrows[] = {up_arrow, '/', down_arrow};
    row.append(arrows, 3);
    row.append(", PgUp/Dn,Hm,End, <F>ind, <R>epeat, ");
    const int group_start = row.len;
    if (permission <= 2) row.append(output_groups[permission]);
    while (row.len < group_start + output_group_width) row.push(' ');
    row.append(" <Q>uit ");
    // A wider screen keeps the 80-column row at its left, the colour to its end.
    if (screen_width() > screen_columns) blank_row(status_row(), view.status_line_attr);
    centre_write(1, screen_columns, status_row(), view.status_line_attr, row);
}

// "i p%": the last line on the screen and how far into the book it is.
void draw_line_position()
{
    const uint32_t count = book().line_count;
    uint32_t last = view.top_line + view.screen_rows - 3u;
    if (last > count) last = count;
    // Rounded to the nearest whole percent, halves up.
    const uint32_t percent = count == 0 ? 100 : (last * 200 + count) / (2 * count);
    PString<16> text{};
    PString<8> digits{};
    append_number(digits, last);
    while (text.len + digits.len < 5) text.push(' ');
    text.append(digits);
    digits.clear();
    append_number(digits, percent);
    while (text.len + digits.len < 9) text.push(' ');
    text.append(digits);
    text.push('%');
    fast_write(4, status_row(), view.status_line_attr, text);
}

// The section that holds the top line: a top line before the first section
// counts as section 1.
uint8_t top_line_section()
{
    const BookHeader& h = book();
    for (uint8_t i = 1; i < h.section_count; ++i)
        if (view.top_line < section_start(static_cast<uint8_t>(i + 1))) return i;
    return h.section_count;
}

// Centred between the title and the right-hand key group, on a middle that
// is cleared first, so a shorter name leaves nothing of a longer one; a name
// too long for the room is cut before the group.
void draw_section_name()
{
    const BookHeader& h = book();
    const int title = h.status_title.len;
    PString<40> name{};
    name.assign(section_name(top_line_section()));
    trim_right(name);
    int left = title + 3;
    const int right = view.help_available ? 60 : 65;   // the column before the group
    if (name.len + left >= right - 1 && title >= 10) --left;
    fast_write(static_cast<uint8_t>(title + 1), 1, view.status_line_attr,
               fill_string(static_cast<uint8_t>(right - title), ' '));
    PString<42> text{};
    text.push(section_sign);
    text.push('-');
    text.append(name);
    centre_write(static_cast<uint8_t>(left), static_cast<uint8_t>(right), 1, view.status_line_attr,
                 Text(text).first(right - left + 1));
}

} // namespace

void draw_status_line()
{
    draw_title_row();
    draw_key_hints();
    draw_position();
}

void draw_position()
{
    draw_line_position();
    if (book().section_count > 0) draw_section_name();
}

constexpr char key_prompt[] = ".  Press any key.  ";
static_assert(2 + message_room + sizeof key_prompt - 1 == screen_columns);

namespace {

// Two blanks, the text, the key prompt, and blanks to the end of the row:
// as much of it as the row holds, and nothing of what it showed before.
void draw_message(Text text)
{
    const uint8_t row = status_row();
    blank_row(row, view.prompt_attr);
    const Text shown = text.first(screen_width() - 2);
    fast_write(3, row, view.prompt_attr, shown);
    fast_write(static_cast<ScreenColumn>(3 + shown.length()), row, view.prompt_attr,
               Text(key_prompt).first(screen_width() - 2 - shown.length()));
}

Text waiting_message;   // the message that waits for its key

void redraw_message()
{
    redraw_resized_page();
    draw_message(waiting_message);
}

} // namespace

void show_message(Text text)
{
    draw_message(text);
    Redraw under = nullptr;
    if constexpr (display_resizes) {
        waiting_message = text;
        under = swap_resize_redraw(redraw_message);
    }
    read_key();
    swap_resize_redraw(under);
    draw_status_line();
}

void centre_write(ScreenColumn left, ScreenColumn right, uint8_t row, uint8_t attr, Text text)
{
    const int width = right - left + 1;
    const int col = text.len >= width ? left : left + (width - text.len) / 2;
    fast_write(static_cast<ScreenColumn>(col), row, attr, text);
}

void write_here(Text text)
{
    const uint8_t col = where_x();
    const uint8_t row = where_y();
    fast_write(col, row, platform::con_text_attr(), text);
    goto_xy(static_cast<uint8_t>(col + text.len), row);
}

void use_normal_attr()
{
    platform::con_set_text_attr(view.normal_attr);
}
