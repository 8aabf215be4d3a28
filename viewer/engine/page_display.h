// The page display: book lines on the text rows.
#pragma once
#include <cstdint>

void render_line(uint16_t line, uint8_t row);
void render_page();
