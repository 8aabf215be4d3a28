// A character of the Basic Multilingual Plane (every code page 437 glyph)
// appended to text in UTF-8.
#pragma once
#include <cstdint>
#include <string>

namespace platform::terminal {

inline int utf8_length(uint16_t code_point) { return code_point < 0x80 ? 1 : code_point < 0x800 ? 2 : 3; }

inline void append_utf8(std::string& out, uint16_t code_point)
{
    if (code_point < 0x80) {
        out += static_cast<char>(code_point);
    } else if (code_point < 0x800) {
        out += static_cast<char>(0xC0 | code_point >> 6);
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | code_point >> 12);
        out += static_cast<char>(0x80 | (code_point >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    }
}

} // namespace platform::terminal
