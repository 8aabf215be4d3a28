// Attribute bytes, strings of one repeated character, and the coloured,
// filled, cleared and centred rectangles and texts built from them.
#include "console/fills.h"
#include "console/screen_state.h"
#include "console/screen_writes.h"

namespace {

uint8_t width_of(uint8_t x1, uint8_t x2)
{
    return static_cast<uint8_t>(x2 - x1 + 1);
}

} // namespace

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
    return char_string(ch, count > screen_width ? screen_width : count);
}

uint8_t make_attr(uint8_t fg, uint8_t bg)
{
    return static_cast<uint8_t>(bg * 16 + fg);
}

void paint_area(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t fg, uint8_t bg)
{
    for (int row = y1; row <= y2; ++row)
        paint_cells(x1, static_cast<uint8_t>(row), make_attr(fg, bg), width_of(x1, x2));
}

void clear_area(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t fg, uint8_t bg)
{
    if (x2 > screen_width) x2 = screen_width;
    const PString<255> blanks = fill_string(width_of(x1, x2), ' ');
    for (int row = y1; row <= y2; ++row) fast_write(x1, static_cast<uint8_t>(row), make_attr(fg, bg), blanks);
}

void fill_area(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t fg, uint8_t bg, uint8_t ch)
{
    const PString<255> run = char_string(ch, width_of(x1, x2));
    for (int row = y1; row <= y2; ++row) fast_write(x1, static_cast<uint8_t>(row), make_attr(fg, bg), run);
}

void write_colored(uint8_t col, uint8_t row, uint8_t fg, uint8_t bg, Text text)
{
    fast_write(col, row, make_attr(fg, bg), text.first(screen_width));
}

void write_centered(uint8_t x1, uint8_t x2, uint8_t row, uint8_t fg, uint8_t bg, Text text)
{
    const Text shown = text.first(screen_width);
    const int width = x2 - x1 + 1;
    const int col = shown.length() >= width ? x1 : x1 + (width - shown.length()) / 2;
    write_colored(static_cast<uint8_t>(col), row, fg, bg, shown);
}
