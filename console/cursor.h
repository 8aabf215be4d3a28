// The cursor: the platform console's position inside its window, and the
// hardware cursor's absolute position and shape.
#pragma once
#include <cstdint>
#include "common/pstring.h"

void goto_xy(uint8_t col, uint8_t row);
uint8_t where_x();
uint8_t where_y();
void set_cursor_pos(uint8_t col, uint8_t row);
void get_cursor(uint8_t& col, uint8_t& row, uint8_t& start, uint8_t& end);
void set_cursor_shape(uint8_t start, uint8_t end);
void cursor_on();
void cursor_off();
void set_normal_cursor();
void write_at(uint8_t col, uint8_t row, Text text);
