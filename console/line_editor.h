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

// A field: width cells on the screen holding up to max_length characters
// (at least width; a longer text scrolls within the cells so that the
// cursor stays in view), and whether the tilde can be typed, as a file name
// needs it. Space to the right brace can always be typed. A field with the
// search history, where the target keeps one, steps through it with Up and
// Down.
struct FieldShape {
    uint8_t width;
    uint8_t max_length;
    bool takes_tilde;
    bool has_history = false;
};

// Edits a field at (col, row), starting from default_text (cut to
// max_length). Ends on Enter (13), Esc (27, the default text comes back),
// Up (72) or Down (80, both with extended_key set; not in a field with a
// history); end_key receives the key.
String255 edit_line(uint8_t col, uint8_t row, const FieldShape& shape, Text default_text, uint8_t& end_key);
// A field of max_length cells that never scrolls and takes no tilde.
inline String255 edit_line(uint8_t col, uint8_t row, uint8_t max_length, Text default_text, uint8_t& end_key)
{
    return edit_line(col, row, FieldShape{max_length, max_length, false}, default_text, end_key);
}

// Writes label in bright white, edits value in the field colour right after
// it, and leaves label and value (as much as the cells show) on the row in
// the caller's colour.
void prompt_line(uint8_t col, uint8_t row, const FieldShape& shape, Text label, String255& value, uint8_t& end_key);
inline void prompt_line(uint8_t col, uint8_t row, uint8_t max_length, Text label, String255& value, uint8_t& end_key)
{
    prompt_line(col, row, FieldShape{max_length, max_length, false}, label, value, end_key);
}
