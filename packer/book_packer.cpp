#include "packer/book_packer.h"
#include <algorithm>
#include "book/book_codes.h"
#include "book/phrase_table.h"
#include "packer/phrase_packing.h"

namespace {

// Codes for the hidden character when the book uses "~": bytes that mean
// nothing else in a line and that no phrase holds, rarely used ones first.
constexpr uint8_t hidden_choices[] = {126, 28, 22, 23, 8, 15, 14, 11, 2, 18, 19, 20,
                                      29, 30, 31, 10, 7, 21, 24, 25, 26, 255};

bool choose_hidden_char(const BookSource& src, uint8_t& hidden)
{
    bool used[256] = {};
    for (const auto* group : {&src.lines, &src.menu_lines})
        for (const SourceLine& line : *group) {
            for (char b : line.text) used[static_cast<uint8_t>(b)] = true;
            for (const PictureCell& c : line.cells) used[c.ch] = true;
        }
    for (uint8_t code : hidden_choices)
        if (!used[code]) {
            hidden = code;
            return true;
        }
    return false;
}

bool needs_literal(const std::string& text)
{
    if (!text.empty() && text[0] == literal_marker) return true;
    for (char b : text)
        if (is_phrase_code(static_cast<uint8_t>(b))) return true;
    return false;
}

// A picture value: one byte, or 0, 0 and a digit for the values that would
// end or mark a line (and for 0, which could read as an escape).
void put_value(std::string& out, uint8_t value)
{
    for (int i = 0; i < 5; ++i)
        if (value == picture_escaped_values[i]) {
            out += std::string(2, '\0') + static_cast<char>(picture_escape_digit + i);
            return;
        }
    if (value == 0) out += std::string(2, '\0') + '0';
    else out += static_cast<char>(value);
}

std::string stored_picture(const SourceLine& line)
{
    std::string out(1, static_cast<char>(line.with_attr ? attr_picture_marker : plain_picture_marker));
    for (size_t i = 0; i < line.cells.size();) {
        const PictureCell c = line.cells[i];
        size_t count = 1;
        while (i + count < line.cells.size() && count < 255 && line.cells[i + count].attr == c.attr &&
               line.cells[i + count].ch == c.ch)
            ++count;
        if (line.with_attr) put_value(out, c.attr);
        put_value(out, c.ch);
        put_value(out, static_cast<uint8_t>(count));
        i += count;
    }
    return out;
}

// Lines laid into blocks of at most 64512 bytes, filled in order. The last
// book line and the menu lines after it share a block, since every line
// after the last lies in the last block. False, with the line that would
// start an eighth block, when seven do not hold the book.
bool lay_out_blocks(const std::vector<std::string>& stored, size_t book_lines,
                    std::vector<uint16_t>& block_last_lines, size_t& failing)
{
    block_last_lines.clear();
    size_t used = 0;
    for (size_t start = 0; start < stored.size();) {
        const size_t joined_from = book_lines - 1;
        const size_t stop = start == joined_from ? stored.size() : start + 1;
        size_t size = 0;
        for (size_t i = start; i < stop; ++i) size += stored[i].size();
        if (used + size > max_block_bytes) {
            if (block_last_lines.size() + 1 == max_blocks) {
                failing = start;
                return false;
            }
            block_last_lines.push_back(static_cast<uint16_t>(start));
            used = 0;
        }
        used += size;
        start = stop;
    }
    return true;
}

} // namespace

std::string stored_line(const SourceLine& line, uint8_t hidden_char)
{
    std::string out;
    if (line.kind == SourceLineKind::marker) out = std::string(1, static_cast<char>(hidden_char));
    else if (line.kind == SourceLineKind::picture) out = stored_picture(line);
    else if (needs_literal(line.text)) out = static_cast<char>(literal_marker) + line.text;
    else out = line.text.substr(0, line.kept) + pack_phrases(line.text.substr(line.kept));
    return out + static_cast<char>(end_of_line);
}

PackResult pack_book(const SourceRead& read)
{
    PackResult result;
    BookSource src = read_book_source(read, result);
    if (!result.errors.empty() || result.read_error != 0) return result;
    BookHeader& h = *src.book.header;
    if (!choose_hidden_char(src, h.hidden_char)) {
        result.errors.push_back({src.end, "the book uses every code that could be its hidden character"});
        return result;
    }
    // Each line's source form goes as its stored form comes, so that the
    // book is held about once.
    std::vector<std::string> stored;
    stored.reserve(src.lines.size() + src.menu_lines.size());
    for (auto* group : {&src.lines, &src.menu_lines})
        for (SourceLine& line : *group) {
            stored.push_back(stored_line(line, h.hidden_char));
            std::string().swap(line.text);
            std::vector<PictureCell>().swap(line.cells);
        }
    std::vector<uint16_t> block_last_lines;
    size_t failing = 0;
    if (!lay_out_blocks(stored, src.lines.size(), block_last_lines, failing)) {
        const SourceLine& at = failing < src.lines.size() ? src.lines[failing]
                                                          : src.menu_lines[failing - src.lines.size()];
        result.errors.push_back({at.pos, "the book does not fit in 7 blocks of 64512 bytes"});
        return result;
    }
    platform::place_lines(src.book, stored, static_cast<uint16_t>(src.lines.size()), block_last_lines);
    for (size_t i = 0; i < src.section_first.size(); ++i)
        h.section_start_line[i] = static_cast<uint16_t>(src.section_first[i] + 1);
    const std::string problem = platform::check_book(src.book);
    if (!problem.empty()) {
        result.errors.push_back({src.end, "internal error, the packed image is unsound: " + problem});
        return result;
    }
    result.book = std::move(src.book);
    return result;
}

PackResult pack_book(const std::string& source_text)
{
    size_t done = 0;
    return pack_book([&](char* to, size_t size) {
        const size_t count = std::min(size, source_text.size() - done);
        source_text.copy(to, count, done);
        done += count;
        return static_cast<long>(count);
    });
}
