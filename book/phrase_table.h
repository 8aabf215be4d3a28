// The phrases of packed book text: in a text line of a packed book, byte
// 127 + e stands for entry e. The engine and the packer share this table;
// every book is packed with it.
#pragma once
#include <cstdint>
#include "common/pstring.h"

constexpr int phrase_count = 128;
constexpr int max_phrase_length = 6;
constexpr uint8_t first_phrase_code = 127;
constexpr uint8_t last_phrase_code = 254;

struct PhraseTable {
    PString<max_phrase_length> entries[phrase_count];
};

extern const PhraseTable phrase_table;

inline bool is_phrase_code(uint8_t byte)
{
    return byte >= first_phrase_code && byte <= last_phrase_code;
}

inline const PString<max_phrase_length>& phrase_of(uint8_t code)
{
    return phrase_table.entries[code - first_phrase_code];
}
