// Attribute bytes, strings of one repeated character, and the coloured,
// filled, cleared and centred rectangles and texts built from them.
#pragma once
#include <cstdint>
#include "common/pstring.h"

PString<255> char_string(uint8_t ch, uint8_t count);
PString<255> fill_string(uint8_t count, uint8_t ch);
uint8_t make_attr(uint8_t fg, uint8_t bg);

void paint_area(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t fg, uint8_t bg);
void clear_area(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t fg, uint8_t bg);
void fill_area(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t fg, uint8_t bg, uint8_t ch);
void write_colored(uint8_t col, uint8_t row, uint8_t fg, uint8_t bg, Text text);
void write_centered(uint8_t x1, uint8_t x2, uint8_t row, uint8_t fg, uint8_t bg, Text text);
