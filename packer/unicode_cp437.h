// From Unicode to code page 437 and back, for the packer's source text and
// its dumps.
#pragma once
#include <cstdint>
#include <string>

// The code page 437 byte that shows the character; false when none does.
// A blank is 32 and a no-break space 255.
bool cp437_of(char32_t ch, uint8_t& byte);

// Appends the UTF-8 form of a character.
void append_utf8(std::string& out, char32_t ch);

// Reads one UTF-8 character at pos and moves pos past it; false (pos moved
// by one byte) when the bytes there are not valid UTF-8.
bool next_utf8(const std::string& text, size_t& pos, char32_t& ch);
