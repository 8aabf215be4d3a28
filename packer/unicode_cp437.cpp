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
