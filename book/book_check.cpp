// The structure check of a book image, and its messages.
#include "book/book_check.h"

namespace {

constexpr BookFault sound{nullptr, {0, 0}};

BookFault fault(const char* text, uint32_t first = 0, uint32_t second = 0)
{
    return {text, {first, second}};
}

template <int N>
bool fits(const PString<N>& s) { return s.len <= N; }

BookFault check_blocks(const BookHeader& h, const BlockShape* blocks, int stored)
{
    if (h.block_count < 1 || h.block_count > max_blocks) return fault(book_fault::block_count);
    if (stored != h.block_count) return fault("the block count differs from the blocks stored");
    for (int k = 0; k < h.block_count; ++k) {
        const BlockShape& block = blocks[k];
        if (block.size == 0 || block.size > max_block_bytes)
            return fault("block # holds # bytes (1 to 64512 allowed)", k + 1, block.size);
        if (block.last_byte != 13) return fault("block # does not end a line", k + 1);
        const uint16_t last = h.block_last_line[k];
        const bool final_block = k == h.block_count - 1;
        if (final_block ? last != h.line_count : (last < 1 || last >= h.line_count))
            return fault("the last line of block # is out of order", k + 1);
        if (k > 0 && last <= h.block_last_line[k - 1]) return fault("the last lines of the blocks do not ascend");
    }
    for (int k = h.block_count; k < max_blocks; ++k)
        if (h.block_last_line[k] != 0) return fault("an unused block has a last line");
    return sound;
}

#if defined(__x86_64__)
// The highest first byte of lines first..last, 0 for none: a loop without
// an early way out, which gcc makes take many lines a step. Where the
// loaders run on a 64-bit PC it clears a block's lines with one compare;
// the DOS build stays small without it.
#if !defined(__clang__)
[[gnu::optimize("O3")]]
#endif
uint16_t highest_offset(const BookHeader& h, uint32_t first, uint32_t last)
{
    uint16_t highest = 0;
    for (uint32_t n = first; n <= last; ++n) highest = h.line_offset[n] > highest ? h.line_offset[n] : highest;
    return highest;
}
#endif

BookFault check_lines(const BookHeader& h, const BlockShape* blocks)
{
    const uint32_t all = uint32_t{h.line_count} + h.text_menu_line_count;
    if (all > max_lines) return fault("the menu lines go past the line table");
    // The block that holds a line, by the engine's rule: the first whose last
    // line is not before it, else the last block (the menu lines too). The
    // last lines ascend (checked before), so each block holds a run.
    uint32_t n = 1;
    for (int k = 0; k < h.block_count; ++k) {
        const uint32_t last = k == h.block_count - 1 ? all : h.block_last_line[k];
#if defined(__x86_64__)
        if (highest_offset(h, n, last) < blocks[k].size) n = last + 1;
#endif
        for (; n <= last; ++n)
            if (h.line_offset[n] >= blocks[k].size) return fault("line # starts outside its block", n);
    }
    return sound;
}

BookFault check_sections(const BookHeader& h)
{
    if (h.section_count > max_sections) return fault("more than 56 sections");
    if (h.section_start_count != h.section_count)
        return fault("the section start count differs from the section count");
    for (int i = 0; i < h.section_count; ++i) {
        if (!fits(h.section_names[i])) return fault("a section name is longer than 40 characters");
        const uint16_t start = h.section_start_line[i];
        if (start < 1 || start > h.line_count) return fault("a section starts outside the book");
        if (i > 0 && start < h.section_start_line[i - 1]) return fault("the section starts do not ascend");
    }
    return sound;
}

BookFault check_strings(const BookHeader& h)
{
    if (!fits(h.status_title)) return fault("the title is longer than 30 characters");
    if (h.banner_line_count > max_banner_lines) return fault("more than 3 banner lines");
    for (int i = 0; i < h.banner_line_count; ++i)
        if (!fits(h.banner_lines[i])) return fault("a banner line is longer than 40 characters");
    if (h.info_line_count > max_info_lines) return fault("more than 10 info lines");
    for (int i = 0; i < h.info_line_count; ++i)
        if (!fits(h.info_lines[i])) return fault("an info line is longer than 58 characters");
    return sound;
}

// Writes the number's digits at out[n...], as many as fit before capacity - 1.
void put_number(uint32_t value, char* out, uint16_t& n, uint16_t capacity)
{
    char digits[10];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0 && n + 1 < capacity) out[n++] = digits[--count];
}

} // namespace

BookFault check_book_structure(const BookHeader& h, const BlockShape* blocks, int stored)
{
    if (h.line_count < 1 || h.line_count > max_lines) return fault("the line count is not 1 to 16800");
    BookFault found = check_blocks(h, blocks, stored);
    if (found.text == nullptr) found = check_lines(h, blocks);
    if (found.text == nullptr) found = check_sections(h);
    if (found.text == nullptr) found = check_strings(h);
    if (found.text != nullptr) return found;
    if (h.colour_scheme > max_colour_scheme) return fault("the colour scheme is not 0 to 18");
    if (h.output_permission > 2) return fault("the output permission is not 0 to 2");
    return sound;
}

void format_fault(const BookFault& fault, char* out, uint16_t capacity)
{
    if (capacity == 0) return;
    uint16_t n = 0;
    int next = 0;
    for (const char* p = fault.text; p != nullptr && *p != 0 && n + 1 < capacity; ++p) {
        if (*p == '#' && next < 2) put_number(fault.numbers[next++], out, n, capacity);
        else out[n++] = *p;
    }
    out[n] = 0;
}
