// The one-line field editor behind the viewer's typed questions on the status
// row, and upper-casing of a text. The editor echoes through the platform
// console (current text colour, window-relative coordinates).
#pragma once
#include <cstdint>
#include "common/pstring.h"

// Insert (true) or overwrite (false); Ins toggles it, and it keeps its value
// from one edit to the next.
extern bool insert_mode;

// A copy of text with a..z made A..Z; every other byte unchanged.
String255 upper_string(Text text);

// Edits a field of max_length cells at (col, row), starting from
// default_text (cut to max_length). Ends on Enter (13), Esc (27, the default
// text comes back), Up (72) or Down (80, both with extended_key set);
// end_key receives the key.
String255 edit_line(uint8_t col, uint8_t row, uint8_t max_length, Text default_text, uint8_t& end_key);

// Writes label in bright white, edits value in the field colour right after
// it, and leaves label and value on the row in the caller's colour.
void prompt_line(uint8_t col, uint8_t row, uint8_t max_length, Text label, String255& value, uint8_t& end_key);
