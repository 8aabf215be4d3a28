// Attribute bytes, strings of one repeated character, and the coloured,
// filled, cleared and centred rectangles and texts built from them.
#include "console/fills.h"
#include "console/screen_state.h"
#include "console/screen_writes.h"

PString<255> char_string(uint8_t ch, uint8_t count)
{
    PString<255> s;
    s.len = count;
    for (int i = 0; i < count; ++i) s.chars[i] = ch;
    return s;
}

// Meant for screen rows: a count beyond a row is cut to one row.
PString<255> fill_string(uint8_t count, uint8_t ch)
{
    return char_string(ch, count > screen_width() ? static_cast<uint8_t>(screen_width()) : count);
}

uint8_t make_attr(uint8_t fg, uint8_t bg)
{
    return static_cast<uint8_t>(bg * 16 + fg);
}

void write_across(ScreenColumn x1, ScreenColumn x2, uint8_t row, uint8_t attr, Text run)
{
    if constexpr (platform::max_screen_columns > 255) {
        for (; x2 - x1 + 1 > run.length(); x1 = static_cast<ScreenColumn>(x1 + run.length()))
            fast_write(x1, row, attr, run);
        run = run.first(x2 - x1 + 1);
    }
    fast_write(x1, row, attr, run);
}

void blank_row(uint8_t row, uint8_t attr)
{
    fill_area(1, row, screen_width(), row, attr & 0x0F, static_cast<uint8_t>(attr >> 4), ' ');
}

void paint_area(ScreenColumn x1, uint8_t y1, ScreenColumn x2, uint8_t y2, uint8_t fg, uint8_t bg)
{
    for (int row = y1; row <= y2; ++row)
        paint_cells(x1, static_cast<uint8_t>(row), make_attr(fg, bg), static_cast<uint16_t>(x2 - x1 + 1));
}

void clear_area(ScreenColumn x1, uint8_t y1, ScreenColumn x2, uint8_t y2, uint8_t fg, uint8_t bg)
{
    if (x2 > screen_width()) x2 = screen_width();
    fill_area(x1, y1, x2, y2, fg, bg, ' ');
}

// The row's cells are made once and copied into each row.
void fill_area(ScreenColumn x1, uint8_t y1, ScreenColumn x2, uint8_t y2, uint8_t fg, uint8_t bg, uint8_t ch)
{
    uint8_t cells[2 * platform::max_screen_columns];
    uint16_t count = 0;
    for (int col = x1; col <= x2 && count < platform::max_screen_columns; ++col, ++count) {
        cells[2 * count] = ch;
        cells[2 * count + 1] = make_attr(fg, bg);
    }
    for (int row = y1; row <= y2; ++row) write_cells(x1, static_cast<uint8_t>(row), cells, count);
}

void write_colored(ScreenColumn col, uint8_t row, uint8_t fg, uint8_t bg, Text text)
{
    fast_write(col, row, make_attr(fg, bg), text.first(screen_width()));
}

void write_centered(ScreenColumn x1, ScreenColumn x2, uint8_t row, uint8_t fg, uint8_t bg, Text text)
{
    const Text shown = text.first(screen_width());
    const int width = x2 - x1 + 1;
    const int col = shown.length() >= width ? x1 : x1 + (width - shown.length()) / 2;
    write_colored(static_cast<ScreenColumn>(col), row, fg, bg, shown);
}
