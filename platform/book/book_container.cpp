// Book images in hosted memory: layout, file form, structure check, attachment.
#include "platform/book/book_container.h"
#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// Low byte first whatever the host's own byte order, so 300 goes out as 44, 1.
void put_word(std::vector<uint8_t>& out, uint16_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void put_long(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

uint32_t get_long(const uint8_t* p)
{
    // The top byte is widened before its shift: as a plain int, a value of 128 or more would reach
    // the sign bit.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// The block that holds a line, by the engine's rule (index from 0).
int block_of(const BookHeader& h, uint32_t line)
{
    // The last block's own end is not compared, so a line past line_count lands in it: the menu
    // lines, numbered after the book's, belong there.
    int k = 0;
    while (k < h.block_count - 1 && h.block_last_line[k] < line) ++k;
    return k;
}

template <int N>
bool fits(const PString<N>& s) { return s.len <= N; }

std::string check_strings(const BookHeader& h)
{
    if (!fits(h.status_title)) return "the title is longer than 30 characters";
    // Each count is tested before the loop it bounds, since a header read from a file can hold a
    // number larger than its array.
    if (h.banner_line_count > max_banner_lines) return "more than 3 banner lines";
    for (int i = 0; i < h.banner_line_count; ++i)
        if (!fits(h.banner_lines[i])) return "a banner line is longer than 40 characters";
    if (h.info_line_count > max_info_lines) return "more than 10 info lines";
    for (int i = 0; i < h.info_line_count; ++i)
        if (!fits(h.info_lines[i])) return "an info line is longer than 58 characters";
    return "";
}

std::string check_sections(const BookHeader& h)
{
    if (h.section_count > max_sections) return "more than 56 sections";
    if (h.section_start_count != h.section_count)
        return "the section start count differs from the section count";
    for (int i = 0; i < h.section_count; ++i) {
        if (!fits(h.section_names[i])) return "a section name is longer than 40 characters";
        const uint16_t start = h.section_start_line[i];
        if (start < 1 || start > h.line_count) return "a section starts outside the book";
        // Two sections may start on the same line; only a step back is refused.
        if (i > 0 && start < h.section_start_line[i - 1]) return "the section starts do not ascend";
    }
    return "";
}

std::string check_blocks(const StoredBook& book)
{
    const BookHeader& h = *book.header;
    if (h.block_count < 1 || h.block_count > max_blocks) return "the block count is not 1 to 7";
    // check_lines indexes the blocks by the header's count, so the two counts must agree before it
    // runs.
    if (book.blocks.size() != h.block_count) return "the block count differs from the blocks stored";
    for (int k = 0; k < h.block_count; ++k) {
        const auto& block = book.blocks[k];
        if (block.empty() || block.size() > max_block_bytes)
            return "block " + std::to_string(k + 1) + " holds " + std::to_string(block.size()) +
                   " bytes (1 to 64512 allowed)";
        if (block.back() != 13) return "block " + std::to_string(k + 1) + " does not end a line";
        const uint16_t last = h.block_last_line[k];
        const bool final_block = k == h.block_count - 1;
        // With 300 lines in three blocks, ends of 100, 250 and 300 pass: the final one equals
        // line_count, the others stay below it and rise.
        if (final_block ? last != h.line_count : (last < 1 || last >= h.line_count))
            return "the last line of block " + std::to_string(k + 1) + " is out of order";
        if (k > 0 && last <= h.block_last_line[k - 1])
            return "the last lines of the blocks do not ascend";
    }
    for (int k = h.block_count; k < max_blocks; ++k)
        if (h.block_last_line[k] != 0) return "an unused block has a last line";
    return "";
}

std::string check_lines(const StoredBook& book)
{
    const BookHeader& h = *book.header;
    const uint32_t all = uint32_t{h.line_count} + h.text_menu_line_count;
    if (all > max_lines) return "the menu lines go past the line table";
    for (uint32_t n = 1; n <= all; ++n)
        if (h.line_offset[n] >= book.blocks[block_of(h, n)].size())
            return "line " + std::to_string(n) + " starts outside its block";
    return "";
}

// The CRC-32 step for every byte value: a byte at a time instead of a bit,
// as the viewer checks its book at every start.
struct CrcTable {
    uint32_t of[256];
};

constexpr CrcTable make_crc_table()
{
    CrcTable t{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t crc = n;
        // The mask 0 - (crc & 1) is all ones when the low bit is set, so the polynomial is applied
        // without a branch. For n = 128, seven shifts bring it to 1 and the eighth leaves
        // 0xEDB88320.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
        t.of[n] = crc;
    }
    return t;
}

constexpr CrcTable crc_table = make_crc_table();

} // namespace

StoredBook empty_book()
{
    StoredBook book;
    book.header = std::make_unique<BookHeader>();
    // image_bytes copies the header out raw, so any padding must hold zeros too for equal books to
    // give equal images.
    std::memset(book.header.get(), 0, sizeof(BookHeader));
    return book;
}

// The parts point into book, which must outlive them with its block vectors unchanged. Entries
// past the stored blocks keep their empty value.
BookParts parts_of(const StoredBook& book)
{
    BookParts parts{};
    parts.header = book.header.get();
    for (size_t k = 0; k < book.blocks.size() && k < max_blocks; ++k)
        parts.blocks[k] = book.blocks[k].data();
    return parts;
}

void place_lines(StoredBook& book, const std::vector<std::string>& lines, uint16_t book_lines,
                 const std::vector<uint16_t>& block_last_lines)
{
    BookHeader& h = *book.header;
    book.blocks.assign(block_last_lines.size() + 1, {});
    h.block_count = static_cast<uint8_t>(book.blocks.size());
    for (int k = 0; k < max_blocks; ++k) h.block_last_line[k] = 0;
    for (size_t k = 0; k < block_last_lines.size(); ++k) h.block_last_line[k] = block_last_lines[k];
    h.block_last_line[h.block_count - 1] = book_lines;
    h.line_count = book_lines;
    h.text_menu_line_count = static_cast<uint8_t>(lines.size() - book_lines);
    size_t k = 0;
    for (size_t n = 1; n <= lines.size(); ++n) {
        if (k < block_last_lines.size() && n > block_last_lines[k]) ++k;
        auto& block = book.blocks[k];
        h.line_offset[n] = static_cast<uint16_t>(block.size());
        block.insert(block.end(), lines[n - 1].begin(), lines[n - 1].end());
    }
}

std::string check_book(const StoredBook& book)
{
    const BookHeader& h = *book.header;
    if (h.line_count < 1 || h.line_count > max_lines) return "the line count is not 1 to 16800";
    // The order matters: check_blocks makes the block count and ends sound before check_lines
    // looks up a block for each line.
    std::string problem = check_blocks(book);
    if (problem.empty()) problem = check_lines(book);
    if (problem.empty()) problem = check_sections(h);
    if (problem.empty()) problem = check_strings(h);
    if (!problem.empty()) return problem;
    if (h.colour_scheme > max_colour_scheme) return "the colour scheme is not 0 to 18";
    if (h.output_permission > 2) return "the output permission is not 0 to 2";
    return "";
}

std::vector<uint8_t> image_bytes(const StoredBook& book)
{
    const auto* header = reinterpret_cast<const uint8_t*>(book.header.get());
    std::vector<uint8_t> out(header, header + sizeof(BookHeader));
    for (const auto& block : book.blocks) {
        put_word(out, static_cast<uint16_t>(block.size()));
        out.insert(out.end(), block.begin(), block.end());
    }
    return out;
}

// Fills book as it goes: on a problem it may be left with a header and only some blocks, so use it
// only when the result is empty.
std::string read_image(const uint8_t* data, size_t size, StoredBook& book)
{
    book = empty_book();
    if (size < sizeof(BookHeader)) return "shorter than a book header";
    std::memcpy(book.header.get(), data, sizeof(BookHeader));
    size_t pos = sizeof(BookHeader);
    const int count = book.header->block_count;
    if (count < 1 || count > max_blocks) return "the block count is not 1 to 7";
    for (int k = 0; k < count; ++k) {
        // pos does not exceed size here, so comparing with what is left cannot wrap round.
        if (size - pos < 2) return "block " + std::to_string(k + 1) + " is missing";
        const size_t block_size = data[pos] | (data[pos + 1] << 8);
        pos += 2;
        if (size - pos < block_size) return "block " + std::to_string(k + 1) + " is cut short";
        book.blocks.emplace_back(data + pos, data + pos + block_size);
        pos += block_size;
    }
    if (pos != size) return "bytes follow the last block";
    return check_book(book);
}

uint32_t crc32(const uint8_t* data, size_t size)
{
    // Starts from all ones and inverts at the end, as CRC-32 does; no bytes give 0.
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) crc = crc_table.of[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

namespace {

// The trailer at offset, when it is one: the image before it, by its size.
bool trailer_at(uint64_t offset, const ReadAt& read_at, AttachedImage& found)
{
    uint8_t trailer[trailer_size];
    if (!read_at(offset, trailer, trailer_size) || std::memcmp(trailer, attached_magic, 8) != 0) return false;
    const uint32_t size = get_long(trailer + 8);
    // Set to cut_short first: true means only that a trailer stands here, even when its image
    // cannot fit before it. At offset 5000 a size of 4000 gives image_start 1000, while 6000 stays
    // cut_short.
    found = {Attached::cut_short, 0, 0, get_long(trailer + 12)};
    if (size > offset) return true;
    found.state = Attached::present;
    found.image_start = static_cast<size_t>(offset - size);
    found.image_size = size;
    return true;
}

} // namespace

// The end of the file is tried first and a trailer there settles the matter, even a cut_short one;
// the section is looked at only without it. The checksum is passed on uncompared.
AttachedImage locate_image(uint64_t file_size, const ReadAt& read_at)
{
    AttachedImage found{Attached::none, 0, 0, 0};
    if (file_size >= trailer_size && trailer_at(file_size - trailer_size, read_at, found)) return found;
    uint64_t offset, size;
    if (find_image_section(file_size, read_at, offset, size) && size >= trailer_size &&
        trailer_at(offset + size - trailer_size, read_at, found) && found.state == Attached::present &&
        found.image_start != offset)
        found.state = Attached::cut_short;   // the section and its trailer disagree
    return found;
}

AttachedImage find_attached(const uint8_t* file, size_t size)
{
    AttachedImage found = locate_image(size, memory_reader(file, size));
    // Only a present image has bounds inside the file, so the checksum is not run for the other
    // states.
    if (found.state == Attached::present && crc32(file + found.image_start, found.image_size) != found.crc)
        found.state = Attached::damaged;
    return found;
}

AttachedImage find_attached(const std::vector<uint8_t>& file) { return find_attached(file.data(), file.size()); }

std::string attached_problem(Attached state)
{
    switch (state) {
    case Attached::none: return "no book image is attached (or the file was cut short)";
    case Attached::cut_short: return "the attached book image is cut short";
    case Attached::damaged: return "the attached book image is damaged (its checksum differs)";
    default: return "";
    }
}

std::vector<uint8_t> attach_image(const std::vector<uint8_t>& engine, const std::vector<uint8_t>& image)
{
    std::vector<uint8_t> contents(image);
    // The trailer follows the image: 8 bytes of magic, the size, then the CRC, at the offsets 0, 8
    // and 12 that trailer_at reads.
    contents.insert(contents.end(), attached_magic, attached_magic + 8);
    put_long(contents, static_cast<uint32_t>(image.size()));
    put_long(contents, crc32(image.data(), image.size()));
    std::vector<uint8_t> out;
    if (attach_in_section(engine, contents, out)) return out;
    const AttachedImage old = find_attached(engine);
    // A damaged image still has a known start, so it is replaced like a sound one; a cut_short one
    // has none and the whole engine is kept. With an old image from byte 9000 on, keep is 9000.
    const bool carries_one = old.state == Attached::present || old.state == Attached::damaged;
    const size_t keep = carries_one ? old.image_start : engine.size();
    out.assign(engine.begin(), engine.begin() + static_cast<std::ptrdiff_t>(keep));
    out.insert(out.end(), contents.begin(), contents.end());
    return out;
}

} // namespace platform
