// Questions on the status row: a typed answer, and a choice of one letter
// with a default that Enter takes; and the look for Esc that long operations
// make as they go.
#pragma once
#include <cstdint>
#include "common/pstring.h"
#include "console/keys.h"
#include "console/line_editor.h"

// The typed questions' field: 37 cells. A search text or a page length
// fills it and no more; a file name may be longer, up to its capacity, and
// scrolls in the cells.
constexpr uint8_t prompt_field_width = 37;
constexpr FieldShape prompt_field = {prompt_field_width, prompt_field_width, false};
// The search text's field, with the search history.
constexpr FieldShape search_field = {prompt_field_width, prompt_field_width, false, true};

// The label and the field at column 1 of the status row in prompt_attr;
// returns the typed answer, or the default when Esc ended it. Sets
// answer_key to the key that ended the field.
String255 status_prompt(Text label, Text default_text, const FieldShape& field = prompt_field);

// Writes the question, the default letter and a blank at column 1 of the
// status row in prompt_attr, over what stands there, shows the
// cursor on the letter and reads keys, upper-cased, until a character key
// that is one of answers. Returns that key; the cursor is hidden again.
uint8_t ask_letter(Text question, uint8_t default_letter, Text answers);

// For long operations: true when Esc is waiting; any other waiting key is
// read and dropped.
bool esc_waiting();
