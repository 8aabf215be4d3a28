// The byte codes of a stored book line, shared by the packer that writes
// them and the engine that reads them.
#pragma once
#include <cstdint>

// Ends and marks. A line's first byte says a literal or picture line.
constexpr uint8_t end_of_line = 13;
constexpr uint8_t tab_code = 9;
constexpr uint8_t form_feed = 12;             // shows as a blank
constexpr uint8_t literal_marker = 1;         // phrase codes not expanded
constexpr uint8_t attr_picture_marker = 27;   // runs of (attribute, character, count)
constexpr uint8_t plain_picture_marker = 0;   // runs of (character, count)

// The colour codes of a text line: each of the three highlights has a code
// that switches it on and one that switches back to the normal attribute.
// The printer takes highlight 1 as bold, 2 as italics, 3 as underlining.
constexpr uint8_t highlight1_on = 6;
constexpr uint8_t highlight1_off = 5;
constexpr uint8_t highlight2_on = 16;
constexpr uint8_t highlight2_off = 17;
constexpr uint8_t highlight3_on = 3;
constexpr uint8_t highlight3_off = 4;
// By highlight number 1..3.
constexpr uint8_t highlight_on[4] = {0, highlight1_on, highlight2_on, highlight3_on};
constexpr uint8_t highlight_off[4] = {0, highlight1_off, highlight2_off, highlight3_off};

constexpr bool is_colour_code(uint8_t byte)
{
    for (int h = 1; h <= 3; ++h)
        if (byte == highlight_on[h] || byte == highlight_off[h]) return true;
    return false;
}

// A picture run's value that would end or mark a line is stored as 0, 0 and
// the digit '1' + its index here; 0 itself as 0, 0, '0'. Any other digit
// reads as 0.
constexpr uint8_t picture_escaped_values[5] = {9, 10, 13, 26, 27};
constexpr uint8_t picture_escape_digit = '1';   // the digit of picture_escaped_values[0]
