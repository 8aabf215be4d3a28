/*
 * Wraps the byte-level UTF-8 coder for std::string, so that callers can append characters or step
 * through a text.
 */
#include "common/text/hosted/utf8_string.h"
#include <algorithm>
#include "common/text/utf8_cp437.h"

int utf8_length(char32_t ch) { return ch < 0x80 ? 1 : ch < 0x800 ? 2 : ch < 0x10000 ? 3 : 4; }

void append_utf8(std::string& out, char32_t ch)
{
    uint8_t bytes[4];
    out.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(utf8_encode(ch, bytes)));
}

bool next_utf8(const std::string& text, size_t& pos, char32_t& ch)
{
    uint32_t value = 0;
    const int taken = utf8_decode(reinterpret_cast<const uint8_t*>(text.data()) + pos,
                                  static_cast<int>(std::min<size_t>(text.size() - pos, 4)), value);
    // Moving on by one byte lets a loop get past bad input; callers must stop at text.size()
    // themselves.
    if (taken == 0) {
        ++pos;
        return false;
    }
    pos += static_cast<size_t>(taken);
    ch = value;
    return true;
}
