// UTF-8 in and out, for the hosted programs' texts: the packer's source and
// dumps, the messages of every program, the terminal's output.
#pragma once
#include <cstddef>
#include <string>

// How many bytes the UTF-8 form of a character takes.
int utf8_length(char32_t ch);

// Appends the UTF-8 form of a character.
void append_utf8(std::string& out, char32_t ch);

// Reads one UTF-8 character at pos and moves pos past it; false (pos moved
// by one byte) when the bytes there are not valid UTF-8.
bool next_utf8(const std::string& text, size_t& pos, char32_t& ch);
