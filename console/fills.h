// Attribute bytes, strings of one repeated character, and the coloured,
// filled, cleared and centred rectangles and texts built from them.
#pragma once
#include <cstdint>
#include "common/pstring.h"
#include "platform/pc.h"

using platform::ScreenColumn;

PString<255> char_string(uint8_t ch, uint8_t count);
PString<255> fill_string(uint8_t count, uint8_t ch);
uint8_t make_attr(uint8_t fg, uint8_t bg);

void paint_area(ScreenColumn x1, uint8_t y1, ScreenColumn x2, uint8_t y2, uint8_t fg, uint8_t bg);
void clear_area(ScreenColumn x1, uint8_t y1, ScreenColumn x2, uint8_t y2, uint8_t fg, uint8_t bg);
void fill_area(ScreenColumn x1, uint8_t y1, ScreenColumn x2, uint8_t y2, uint8_t fg, uint8_t bg, uint8_t ch);
void write_colored(ScreenColumn col, uint8_t row, uint8_t fg, uint8_t bg, Text text);
void write_centered(ScreenColumn x1, ScreenColumn x2, uint8_t row, uint8_t fg, uint8_t bg, Text text);
// Copies of a run's characters from x1 to x2 on one row: in pieces where the
// row is wider than a string.
void write_across(ScreenColumn x1, ScreenColumn x2, uint8_t row, uint8_t attr, Text run);
// A whole row of blanks in one attribute.
void blank_row(uint8_t row, uint8_t attr);
