#include "packer/phrase_packing.h"
#include <cstring>
#include <vector>
#include "book/phrase_table.h"

namespace {

struct Candidate {
    const uint8_t* chars;
    int length;
    uint8_t code;
};

// The phrases by their first character.
const std::vector<Candidate>& phrases_starting(uint8_t first)
{
    static const auto table = [] {
        std::vector<std::vector<Candidate>> by_first(256);
        for (int e = 0; e < phrase_count; ++e) {
            const auto& p = phrase_table.entries[e];
            by_first[p.chars[0]].push_back({p.chars, p.len, static_cast<uint8_t>(first_phrase_code + e)});
        }
        return by_first;
    }();
    return table[first];
}

} // namespace

std::string pack_phrases(const std::string& text)
{
    const size_t n = text.size();
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    // cost[i]: fewest bytes for text[i..n); code[i]: the phrase code that
    // starts that form, 0 when it starts with the character itself.
    std::vector<int> cost(n + 1, 0);
    std::vector<uint8_t> code(n + 1, 0);
    std::vector<uint8_t> length(n + 1, 1);
    for (size_t i = n; i-- > 0;) {
        cost[i] = cost[i + 1] + 1;
        for (const Candidate& c : phrases_starting(bytes[i])) {
            if (i + c.length > n || std::memcmp(bytes + i, c.chars, c.length) != 0) continue;
            if (cost[i + c.length] + 1 < cost[i]) {
                cost[i] = cost[i + c.length] + 1;
                code[i] = c.code;
                length[i] = static_cast<uint8_t>(c.length);
            }
        }
    }
    std::string out;
    for (size_t i = 0; i < n;) {
        out += code[i] != 0 ? static_cast<char>(code[i]) : text[i];
        i += code[i] != 0 ? length[i] : 1;
    }
    return out;
}
