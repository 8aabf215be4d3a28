// Packing text with the phrase table.
#pragma once
#include <string>

// The shortest form of a run of text bytes in which phrase codes may stand
// for phrases of the table: an optimal parse, found by dynamic programming
// over the positions of the text.
std::string pack_phrases(const std::string& text);
