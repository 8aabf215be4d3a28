// The key's letters as a filter, the text each byte value stands for, and a
// KMP match over that text that passes over whole bytes while no match is
// under way.
#include "viewer/tools/stored_search.h"
#include "book/book_codes.h"
#include "console/line_editor.h"
#include "book/book_image.h"

namespace {

constexpr int key_capacity = 80;
constexpr int line_capacity = 255;   // what line_text keeps of a line

constexpr uint8_t needs_match = 0xFF;

struct LearntKey {
    // Which of the key's first 16 distinct characters each byte value's
    // text holds; all of them. A line whose bytes together give fewer
    // cannot hold the key.
    uint16_t letters_of[256];
    uint16_t all_letters;
    // The upper-cased text of each byte value: chars[from[b]] up to
    // chars[from[b + 1]]. At most a phrase (6) for 128 codes, a tab's 8
    // blanks and one each for the rest.
    uint16_t from[257];
    uint8_t chars[1024];
    // For a byte value whose text lacks the key's first character, the
    // length of its text: between matches it is passed over whole. For the
    // others, and the line end, needs_match.
    uint8_t skip[256];
    // The key, and for each length matched the length to fall back to.
    uint8_t key[key_capacity];
    uint8_t length;
    uint8_t fall_back[key_capacity];
};

LearntKey learnt;

uint16_t letter_bits(Text letters, Text text)
{
    uint16_t bits = 0;
    for (int i = 0; i < text.length(); ++i)
        for (int j = 0; j < letters.length(); ++j)
            if (letters[j] == text[i]) bits |= static_cast<uint16_t>(1u << j);
    return bits;
}

void learn_texts(Text key)
{
    PString<16> letters{};
    for (int i = 0; i < key.length() && letters.length() < 16; ++i) {
        const uint8_t ch = key[i];
        if (letter_bits(letters, Text(&ch, 1)) == 0) letters.push(ch);
    }
    learnt.all_letters = letter_bits(letters, letters);
    uint16_t at = 0;
    for (int b = 0; b < 256; ++b) {
        const String255 text = upper_string(byte_text(static_cast<uint8_t>(b)));
        learnt.from[b] = at;
        learnt.skip[b] = static_cast<uint8_t>(text.length());
        learnt.letters_of[b] = letter_bits(letters, text);
        for (int i = 0; i < text.length() && at < sizeof learnt.chars; ++i) {
            learnt.chars[at++] = text[i];
            if (text[i] == key[0]) learnt.skip[b] = needs_match;
        }
    }
    learnt.from[256] = at;
    learnt.skip[end_of_line] = needs_match;
}

void learn_fall_backs(Text key)
{
    learnt.length = static_cast<uint8_t>(key.length() < key_capacity ? key.length() : key_capacity);
    uint8_t k = 0;
    for (int i = 0; i < learnt.length; ++i) {
        learnt.key[i] = key[i];
        if (i == 0) {
            learnt.fall_back[0] = 0;
            continue;
        }
        while (k > 0 && key[i] != key[k]) k = learnt.fall_back[k - 1];
        if (key[i] == key[k]) ++k;
        learnt.fall_back[i] = k;
    }
}

bool may_hold_key(const StoredLine& stored)
{
    uint16_t bits = 0;
    for (const uint8_t* p = stored.bytes; p != stored.bytes + stored.count; ++p) {
        if (*p == end_of_line) return (bits & learnt.all_letters) == learnt.all_letters;
        bits |= learnt.letters_of[*p];
    }
    return true;
}

int match(const StoredLine& stored)
{
    const uint8_t* p = stored.bytes;
    const uint8_t* const end = p + stored.count;
    uint16_t shown = 0;
    uint8_t q = 0;
    while (p != end) {
        if (q == 0) {
            uint8_t skip;
            while ((skip = learnt.skip[*p]) != needs_match) {
                shown += skip;
                if (++p == end) return -1;
            }
        }
        const uint8_t b = *p++;
        if (b == end_of_line) return 0;
        for (uint16_t c = learnt.from[b]; c < learnt.from[b + 1]; ++c) {
            if (shown >= line_capacity) return 0;
            ++shown;
            const uint8_t ch = learnt.chars[c];
            while (q > 0 && learnt.key[q] != ch) q = learnt.fall_back[q - 1];
            if (learnt.key[q] == ch) ++q;
            if (q == learnt.length) return shown - learnt.length + 1;
        }
    }
    return -1;
}

} // namespace

void learn_search_key(Text key)
{
    learn_fall_backs(key);
    if (learnt.length > 0) learn_texts(key);
}

int stored_key_position(uint16_t line)
{
    if (learnt.length == 0) return -1;   // never found, as text_position has it
    const StoredLine stored = stored_text_line(line);
    if (stored.count == 0) return -1;
    return may_hold_key(stored) ? match(stored) : 0;
}
