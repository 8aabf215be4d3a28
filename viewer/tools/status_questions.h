// Questions on the status row: a typed answer, and a choice of one letter
// with a default that Enter takes; and the look for Esc that long operations
// make as they go.
#pragma once
#include <cstdint>
#include "common/pstring.h"
#include "console/keys.h"

// The label and a field of 37 characters at column 1 of the status row in
// prompt_attr; returns the typed answer, or the default when Esc ended it.
// Sets answer_key to the key that ended the field.
String255 status_prompt(Text label, Text default_text);

// Writes the question, the default letter and a blank at column 1 of the
// status row in prompt_attr, over what stands there, shows the
// cursor on the letter and reads keys, upper-cased, until a character key
// that is one of answers. Returns that key; the cursor is hidden again.
uint8_t ask_letter(Text question, uint8_t default_letter, Text answers);

// For long operations: true when Esc is waiting; any other waiting key is
// read and dropped.
bool esc_waiting();
