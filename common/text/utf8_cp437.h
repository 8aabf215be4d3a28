// UTF-8 and code page 437: reading and writing a UTF-8 character, the code
// page 437 byte that shows a character, and text in UTF-8 made fit to show.
#pragma once
#include <cstdint>

// The character the UTF-8 bytes begin with, and how many bytes it takes; 0
// when they do not begin with a valid one (overlong forms, surrogates and
// values past U+10FFFF are not valid).
int utf8_decode(const uint8_t* bytes, int count, uint32_t& ch);

// The UTF-8 form of a character (at most U+10FFFF) into out, which has room
// for 4 bytes; how many bytes it takes.
int utf8_encode(uint32_t ch, uint8_t* out);

// The code page 437 byte whose glyph the character is; false when none is.
// A blank is 32 and a no-break space 255.
bool cp437_byte_of(uint32_t ch, uint8_t& byte);

// Text that may be UTF-8, as code page 437 to show, into out (room for
// count bytes; in may be out): each valid UTF-8 character of two bytes or
// more as its byte, "?" when it has none; every other byte as it is. The
// length of out.
int utf8_to_cp437(const uint8_t* in, int count, uint8_t* out);
