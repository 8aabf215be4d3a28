#include "common/text/hosted/utf8_string.h"
#include <algorithm>
#include "common/text/utf8_cp437.h"

int utf8_length(char32_t ch) { return ch < 0x80 ? 1 : ch < 0x800 ? 2 : ch < 0x10000 ? 3 : 4; }

void append_utf8(std::string& out, char32_t ch)
{
    if (ch < 0x80) {
        out += static_cast<char>(ch);
    } else if (ch < 0x800) {
        out += static_cast<char>(0xC0 | (ch >> 6));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        out += static_cast<char>(0xE0 | (ch >> 12));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (ch >> 18));
        out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    }
}

bool next_utf8(const std::string& text, size_t& pos, char32_t& ch)
{
    uint32_t value = 0;
    const int taken = utf8_decode(reinterpret_cast<const uint8_t*>(text.data()) + pos,
                                  static_cast<int>(std::min<size_t>(text.size() - pos, 4)), value);
    if (taken == 0) {
        ++pos;
        return false;
    }
    pos += static_cast<size_t>(taken);
    ch = value;
    return true;
}
