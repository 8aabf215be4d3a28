#include "platform/book/visible_text.h"
#include <cstdio>
#include "platform/book/utf8.h"

namespace {

struct Range {
    char32_t first, last;
};

// Characters that print nothing yet act: C1 controls, the Arabic letter
// mark, zero-width and direction marks, line and paragraph separators,
// embeddings and overrides, isolates and invisible operators, the byte order
// mark, interlinear annotation.
constexpr Range hidden[] = {{0x80, 0x9F},     {0x061C, 0x061C}, {0x200B, 0x200F}, {0x2028, 0x202E},
                            {0x2060, 0x206F}, {0xFEFF, 0xFEFF}, {0xFFF9, 0xFFFB}};

bool is_hidden(char32_t ch)
{
    for (const Range& r : hidden)
        if (ch >= r.first && ch <= r.last) return true;
    return false;
}

void append_escape(std::string& out, const char* format, unsigned value)
{
    char escape[8];
    std::snprintf(escape, sizeof escape, format, value);
    out += escape;
}

} // namespace

std::string visible_text(const std::string& text)
{
    std::string out;
    for (size_t pos = 0; pos < text.size();) {
        const size_t start = pos;
        char32_t ch;
        if (!next_utf8(text, pos, ch) || ch < 0x20 || ch == 0x7F)
            append_escape(out, "\\x%02x", static_cast<unsigned char>(text[start]));
        else if (is_hidden(ch))
            append_escape(out, "\\u%04x", static_cast<unsigned>(ch));
        else
            out.append(text, start, pos - start);
    }
    return out;
}
