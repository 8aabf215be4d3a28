// Direct writes to and reads from the text buffer.
#pragma once
#include <cstdint>
#include "common/pstring.h"

void fast_write(uint8_t col, uint8_t row, uint8_t attr, Text text);
void write_chars(uint8_t col, uint8_t row, Text text);
void paint_cells(uint8_t col, uint8_t row, uint8_t attr, uint16_t count);
void save_region(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t* buffer);
void restore_region(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, const uint8_t* buffer);
void read_cell(uint8_t col, uint8_t row, uint8_t& attr, uint8_t& ch);
uint8_t screen_char(uint8_t col, uint8_t row);
