// The keys of a typed field. A terminal's keyboard gives more than the PC's:
// the characters of code page 437's upper half (typed as UTF-8), pasted
// text, which is entered as if typed, and characters the code page lacks,
// which are refused with a beep and a word at the end of the field's row
// until the next key. Each target supplies its own (posix/, dos/): on DOS
// the keyboard's keys alone, and none of the upper half.
#pragma once
#include <cstdint>

// read_key for a field; the cursor stands on the field's row.
uint8_t read_field_key();
// What a field takes as typed text: codes 32 to 125, space through the
// right brace, the tilde where the field takes it, and on a terminal the
// upper half.
bool is_field_char(uint8_t ch, bool takes_tilde);
