// Direct writes to and reads from the text buffer.
#pragma once
#include <cstdint>
#include "common/pstring.h"
#include "platform/pc.h"

using platform::ScreenColumn;

void fast_write(ScreenColumn col, uint8_t row, uint8_t attr, Text text);
// Count cells made in a buffer (character, attribute) from col on.
void write_cells(ScreenColumn col, uint8_t row, const uint8_t* cells, uint16_t count);
void write_chars(ScreenColumn col, uint8_t row, Text text);
void paint_cells(ScreenColumn col, uint8_t row, uint8_t attr, uint16_t count);
void save_region(ScreenColumn x1, uint8_t y1, ScreenColumn x2, uint8_t y2, uint8_t* buffer);
void restore_region(ScreenColumn x1, uint8_t y1, ScreenColumn x2, uint8_t y2, const uint8_t* buffer);
void read_cell(ScreenColumn col, uint8_t row, uint8_t& attr, uint8_t& ch);
uint8_t screen_char(ScreenColumn col, uint8_t row);
