// The question of export and printing: which lines to send.
#pragma once
#include <cstdint>
#include "common/pstring.h"

// True when the last range answer was M with a block marked.
extern bool marked_output;

// Whole book, section, screen or marked block: sets line_range, answer_key
// (27 when cancelled or nothing is marked) and marked_output. Stops a
// growing mark.
void choose_output_range();

// What export and printing send for a book line after the margin blanks:
// the line's text with its colour codes. False for a text line that begins
// with "-C-", which is left out. (The margin is sent on its own, so that a
// line of 255 characters keeps them all behind a wide margin.)
bool output_source(uint16_t line, String255& text);
