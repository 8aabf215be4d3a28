#include "common/text/hosted/visible_text.h"
#include <cstdint>
#include <cstdio>
#include "common/text/utf8_cp437.h"

namespace {

struct Range {
    uint32_t first, last;
};

// Characters that print nothing yet act: C1 controls, the Arabic letter
// mark, zero-width and direction marks, line and paragraph separators,
// embeddings and overrides, isolates and invisible operators, the byte order
// mark, interlinear annotation.
constexpr Range hidden[] = {{0x80, 0x9F},     {0x061C, 0x061C}, {0x200B, 0x200F}, {0x2028, 0x202E},
                            {0x2060, 0x206F}, {0xFEFF, 0xFEFF}, {0xFFF9, 0xFFFB}};

bool is_hidden(uint32_t ch)
{
    for (const Range& r : hidden)
        if (ch >= r.first && ch <= r.last) return true;
    return false;
}

// Calls put with each piece of the visible form: a run of bytes as they
// stand, or an escape.
template <class Put>
void each_piece(const uint8_t* text, size_t size, Put put)
{
    for (size_t pos = 0; pos < size;) {
        uint32_t ch = 0;
        const int taken = utf8_decode(text + pos, static_cast<int>(size - pos < 4 ? size - pos : 4), ch);
        char escape[12];
        if (taken == 0 || ch < 0x20 || ch == 0x7F) {
            put(escape, static_cast<size_t>(std::snprintf(escape, sizeof escape, "\\x%02x", text[pos])));
            ++pos;
        } else if (is_hidden(ch)) {
            const int length = std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(ch));
            put(escape, static_cast<size_t>(length));
            pos += static_cast<size_t>(taken);
        } else {
            put(reinterpret_cast<const char*>(text + pos), static_cast<size_t>(taken));
            pos += static_cast<size_t>(taken);
        }
    }
}

} // namespace

std::string visible_text(const std::string& text)
{
    std::string out;
    each_piece(reinterpret_cast<const uint8_t*>(text.data()), text.size(),
               [&](const char* piece, size_t length) { out.append(piece, length); });
    return out;
}

void visible_text(const char* text, char* out, size_t room)
{
    size_t used = 0;
    size_t size = 0;
    while (text[size] != '\0') ++size;
    each_piece(reinterpret_cast<const uint8_t*>(text), size, [&](const char* piece, size_t length) {
        if (used + length >= room) return;
        for (size_t i = 0; i < length; ++i) out[used++] = piece[i];
    });
    if (room > 0) out[used] = '\0';
}
