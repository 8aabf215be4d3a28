// The search's fast way through a text line: over its stored bytes, read
// ahead into near memory, without building the line's text. A line whose
// bytes cannot give every character of the key is passed over at once; the
// others are matched as their bytes stand for text (a tab's blanks, a
// phrase's letters, case folded for a..z), within the 255 characters
// line_text keeps, a byte whose text lacks the key's first character passed
// over whole.
#pragma once
#include <cstdint>
#include "common/pstring.h"

// Learns the key (upper-cased, as search_key) for the lines that follow.
void learn_search_key(Text key);
// Where the key first occurs in the line's text, from 1; 0 when it does not;
// -1 when the line is not at hand this way (a picture or literal line, a
// block's last line): its text must then be built.
int stored_key_position(uint16_t line);
