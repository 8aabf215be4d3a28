// The highlight of a search hit: the cells in which the page display shows
// the matched characters of a line.
#pragma once
#include <cstdint>

// Repaints in found_attr, keeping the characters, the cells that show the
// count characters from position first (from 0) of the line's text without
// colour codes, the line being drawn on row. Characters that the display
// does not show (hidden, scrolled off, beyond column 80) are left alone.
void paint_found(uint16_t line, uint8_t row, uint8_t first, uint8_t count);
