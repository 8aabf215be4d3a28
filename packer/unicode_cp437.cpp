#include "packer/unicode_cp437.h"
#include <unordered_map>
#include "common/cp437.h"

namespace {

// Code page 437 by Unicode, from the glyph table; the blank and the
// no-break space go to 32 and 255, not to 0.
std::unordered_map<char32_t, uint8_t> make_reverse()
{
    std::unordered_map<char32_t, uint8_t> reverse;
    for (int b = 255; b >= 1; --b) reverse[cp437_unicode[b]] = static_cast<uint8_t>(b);
    return reverse;
}

} // namespace

bool cp437_of(char32_t ch, uint8_t& byte)
{
    static const std::unordered_map<char32_t, uint8_t> reverse = make_reverse();
    const auto found = reverse.find(ch);
    if (found == reverse.end()) return false;
    byte = found->second;
    return true;
}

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
    const auto lead = static_cast<uint8_t>(text[pos++]);
    int extra = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : -1;
    if (extra < 0) return false;
    static const char32_t smallest[4] = {0, 0x80, 0x800, 0x10000};
    ch = extra == 0 ? lead : lead & (0x3F >> extra);
    const size_t start = pos;
    for (int i = 0; i < extra; ++i) {
        if (pos >= text.size() || (static_cast<uint8_t>(text[pos]) & 0xC0) != 0x80) {
            pos = start;
            return false;
        }
        ch = (ch << 6) | (static_cast<uint8_t>(text[pos++]) & 0x3F);
    }
    if (ch < smallest[extra] || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) {
        pos = start;
        return false;
    }
    return true;
}
