// A source's characters as code page 437: the encoding, the stand-ins for
// typographic characters it lacks, and the hex digits of a colour.
#include <cstdio>
#include "common/text/cp437.h"
#include "common/text/hosted/utf8_string.h"
#include "common/text/utf8_cp437.h"
#include "packer/source_reader.h"

namespace {

std::string describe(char32_t ch)
{
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(ch));
    return ch < 0x20 || ch == 0x7F ? std::string("the control character ") + code
                                   : std::string("'") + utf8_of(ch) + "' (" + code + ")";
}

// Typographic characters that code page 437 lacks, written in its nearest
// form. The PC's glyphs for sharp s and micro serve for beta and mu.
struct StandIn {
    char32_t ch;
    const char* bytes;
};
constexpr StandIn stand_ins[] = {
    {U'\u201C', "\""}, {U'\u201D', "\""}, {U'\u201E', "\""}, {U'\u2018', "'"},
    {U'\u2019', "'"},  {U'\u201A', "'"},  {U'\u2013', "-"},  {U'\u2014', "--"},
    {U'\u2212', "-"},  {U'\u2026', "..."}, {U'\u03B2', "\xE1"}, {U'\u03BC', "\xE6"},
};

std::string unicode_of(const std::string& cp437)
{
    std::string s;
    for (char b : cp437) append_utf8(s, cp437_unicode[static_cast<uint8_t>(b)]);
    return s;
}

bool is_hex(char32_t ch)
{
    return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F') || (ch >= 'a' && ch <= 'f');
}

int hex_value(char32_t ch) { return ch <= '9' ? ch - '0' : (ch | 0x20) - 'a' + 10; }

} // namespace

std::string utf8_of(char32_t ch)
{
    std::string s;
    append_utf8(s, ch);
    return s;
}

// A character as code page 437 bytes (a stand-in, with a warning the first
// time, for a typographic one), or an error at its column.
bool encode(Reader& r, char32_t ch, int col, std::string& bytes)
{
    uint8_t byte;
    if (ch >= 0x20 && ch != 0x7F && cp437_byte_of(ch, byte)) {
        bytes.assign(1, static_cast<char>(byte));
        return true;
    }
    for (const StandIn& s : stand_ins) {
        if (s.ch != ch) continue;
        bytes = s.bytes;
        if (r.stood_in.insert(ch).second)
            r.warning(col, describe(ch) + " has no code page 437 form: written as '" + unicode_of(bytes) +
                               "' here and wherever it appears");
        return true;
    }
    r.error(col, describe(ch) + " has no code page 437 form");
    return false;
}

// Two hex digits at i, as an attribute byte; -1 when they are not.
int attribute_at(const Chars& s, size_t i)
{
    if (i + 1 >= s.size() || !is_hex(s[i]) || !is_hex(s[i + 1])) return -1;
    return hex_value(s[i]) * 16 + hex_value(s[i + 1]);
}

bool is_word(const Chars& s, const char* word)
{
    return s == Chars(word, word + std::char_traits<char>::length(word));
}
