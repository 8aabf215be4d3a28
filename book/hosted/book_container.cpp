// Book images in hosted memory: layout, file form, structure check, attachment.
#include "book/hosted/book_container.h"
#include <algorithm>
#include <cstddef>
#include <cstring>
#include "book/book_check.h"
#include "book/crc32.h"
#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace platform {

namespace {

void put_word(std::vector<uint8_t>& out, uint16_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void put_long(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Inlined even where the build is made for size: the book's check at every
// start reads the whole image through it.
[[gnu::always_inline]] inline uint32_t get_long(const uint8_t* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// The shared check's fault as a message; none for a sound image.
std::string text_of(const BookFault& fault)
{
    if (fault.text == nullptr) return "";
    char text[96];
    format_fault(fault, text, sizeof text);
    return text;
}

} // namespace

StoredBook empty_book()
{
    StoredBook book;
    book.header = std::make_unique<BookHeader>();
    std::memset(book.header.get(), 0, sizeof(BookHeader));
    return book;
}

void default_header(BookHeader& h)
{
    h.colour_scheme = 1;
    h.status_attr = 0x70;
    h.text_attr = 0x07;
    h.highlight1_attr = 0x0E;
    h.highlight2_attr = 0x0A;
    h.highlight3_attr = 0x0F;
    h.menu_attr = 0x1F;
    h.menu_select_attr = 0x70;
    h.menu_style = 1;
    h.output_permission = 2;
    h.phrases_packed = 1;
}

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
    BlockShape shapes[max_blocks] = {};
    const size_t stored = book.blocks.size();
    for (size_t k = 0; k < stored && k < max_blocks; ++k) {
        const auto& block = book.blocks[k];
        shapes[k] = {static_cast<uint32_t>(block.size()), block.empty() ? uint8_t{0} : block.back()};
    }
    const int counted = stored > max_blocks ? max_blocks + 1 : static_cast<int>(stored);
    return text_of(check_book_structure(*book.header, shapes, counted));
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

namespace {

BookFault find_blocks(size_t size, const ImageByte& byte, ImageBlocks& found)
{
    found = {};
    if (size < sizeof(BookHeader)) return {book_fault::too_short, {0, 0}};
    size_t pos = sizeof(BookHeader);
    const int count = byte(offsetof(BookHeader, block_count));
    if (count < 1 || count > max_blocks) return {book_fault::block_count, {0, 0}};
    for (int k = 0; k < count; ++k) {
        const uint32_t number = static_cast<uint32_t>(k + 1);
        if (size - pos < 2) return {book_fault::block_missing, {number, 0}};
        const size_t block_size = byte(pos) | (byte(pos + 1) << 8);
        pos += 2;
        if (size - pos < block_size) return {book_fault::block_cut_short, {number, 0}};
        found.offset[k] = pos;
        found.size[k] = static_cast<uint32_t>(block_size);
        pos += block_size;
    }
    if (pos != size) return {book_fault::trailing_bytes, {0, 0}};
    found.count = count;
    return {nullptr, {0, 0}};
}

} // namespace

BookFault image_fault(const BookHeader& header, size_t size, const ImageByte& byte, ImageBlocks& found)
{
    const BookFault layout = find_blocks(size, byte, found);
    if (layout.text != nullptr) return layout;
    BlockShape shapes[max_blocks];
    for (int k = 0; k < found.count; ++k)
        shapes[k] = {found.size[k], found.size[k] == 0 ? uint8_t{0} : byte(found.offset[k] + found.size[k] - 1)};
    return check_book_structure(header, shapes, found.count);
}

std::string read_image(const uint8_t* data, size_t size, StoredBook& book)
{
    book = empty_book();
    ImageBlocks found;
    const std::string problem = text_of(find_blocks(size, [data](size_t at) { return data[at]; }, found));
    if (size >= sizeof(BookHeader)) std::memcpy(book.header.get(), data, sizeof(BookHeader));
    for (int k = 0; k < found.count; ++k) {
        const uint8_t* start = data + found.offset[k];
        book.blocks.emplace_back(start, start + found.size[k]);
    }
    if (!problem.empty()) return problem;
    return check_book(book);
}

// Made for speed even in a build made for size: the viewer checks its whole
// image at every start (gcc's attribute; clang builds only the tests here).
#if defined(__clang__)
#define MADE_FOR_SPEED
#else
#define MADE_FOR_SPEED [[gnu::optimize("O2")]]
#endif

namespace {

#if defined(__x86_64__)
// Asked of the processor once, by the one question that tells: the compiler's
// own feature test asks a dozen at the start of every program that links it,
// each a trip to the hypervisor on a virtual machine.
bool has_clmul()
{
    static const bool has = [] {
        unsigned a, b, c, d;
        return __get_cpuid(1, &a, &b, &c, &d) != 0 && (c & bit_PCLMUL) != 0;
    }();
    return has;
}

#define WITH_CLMUL [[gnu::target("pclmul")]]
inline __m128i load(const uint8_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }

// lane carried forward by the distance k stands for, with next added.
WITH_CLMUL inline __m128i fold(__m128i lane, __m128i k, __m128i next)
{
    return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(lane, k, 0x00), _mm_clmulepi64_si128(lane, k, 0x11)), next);
}

// The CRC-32 of whole 16-byte blocks by carry-less multiplication: four
// lanes of 128 bits are folded forward over 64 bytes at a time, then into
// one lane, which is reduced to 32 bits (Barrett). The constants are the
// powers of x for those distances modulo the polynomial, then the
// polynomial and its Barrett quotient, all bit-reflected as the CRC is.
// size: a multiple of 16, at least 64.
WITH_CLMUL uint32_t crc32_folded(uint32_t crc, const uint8_t* data, size_t size)
{
    const __m128i by_four = _mm_set_epi64x(0x1c6e41596, 0x154442bd4);
    const __m128i by_one = _mm_set_epi64x(0x0ccaa009e, 0x1751997d0);
    const __m128i by_half = _mm_set_epi64x(0, 0x163cd6124);
    const __m128i barrett = _mm_set_epi64x(0x1f7011641, 0x1db710641);
    const __m128i low_32 = _mm_setr_epi32(-1, 0, -1, 0);

    // Four lanes by name, not an array: a build made for size keeps an
    // array in memory, and each fold would wait for the last one's store.
    __m128i a = _mm_xor_si128(load(data), _mm_cvtsi32_si128(static_cast<int>(crc)));
    __m128i b = load(data + 16), c = load(data + 32), d = load(data + 48);
    size_t at = 64;
    for (; at + 64 <= size; at += 64) {
        a = fold(a, by_four, load(data + at));
        b = fold(b, by_four, load(data + at + 16));
        c = fold(c, by_four, load(data + at + 32));
        d = fold(d, by_four, load(data + at + 48));
    }
    __m128i x = fold(fold(fold(a, by_one, b), by_one, c), by_one, d);
    for (; at < size; at += 16) x = fold(x, by_one, load(data + at));

    // 128 bits to 64, to 32.
    x = _mm_xor_si128(_mm_srli_si128(x, 8), _mm_clmulepi64_si128(x, by_one, 0x10));
    x = _mm_xor_si128(_mm_srli_si128(x, 4), _mm_clmulepi64_si128(_mm_and_si128(x, low_32), by_half, 0x00));
    __m128i q = _mm_clmulepi64_si128(_mm_and_si128(x, low_32), barrett, 0x10);
    q = _mm_clmulepi64_si128(_mm_and_si128(q, low_32), barrett, 0x00);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(_mm_xor_si128(x, q), 4)));
}
#else
// The CRC-32 steps of eight bytes at a time (slicing by eight): of[0] is
// the step for one byte, of[k] the step for a byte followed by k zero bytes.
struct CrcSlices {
    uint32_t of[8][256];
};

constexpr CrcSlices make_crc_slices()
{
    CrcSlices t{};
    for (uint32_t n = 0; n < 256; ++n) t.of[0][n] = crc_table.of[n];
    for (int k = 1; k < 8; ++k)
        for (uint32_t n = 0; n < 256; ++n) t.of[k][n] = (t.of[k - 1][n] >> 8) ^ t.of[0][t.of[k - 1][n] & 0xFF];
    return t;
}

constexpr CrcSlices crc_slices = make_crc_slices();

MADE_FOR_SPEED uint32_t crc32_sliced(uint32_t crc, const uint8_t* data, size_t size)
{
    const auto& of = crc_slices.of;
    for (size_t i = 0; i < size; i += 8) {
        const uint32_t low = crc ^ get_long(data + i), high = get_long(data + i + 4);
        crc = of[7][low & 0xFF] ^ of[6][low >> 8 & 0xFF] ^ of[5][low >> 16 & 0xFF] ^ of[4][low >> 24] ^
              of[3][high & 0xFF] ^ of[2][high >> 8 & 0xFF] ^ of[1][high >> 16 & 0xFF] ^ of[0][high >> 24];
    }
    return crc;
}
#endif

} // namespace

// The viewer checks its whole image at every start: the bulk goes by carry-
// less multiplication where the processor has it (else eight bytes at a
// time off x86-64), the rest a byte at a time.
MADE_FOR_SPEED uint32_t crc32_update(uint32_t crc, const uint8_t* data, size_t size)
{
    size_t i = 0;
#if defined(__x86_64__)
    if (size >= 64 && has_clmul()) {
        i = size & ~size_t{15};
        crc = crc32_folded(crc, data, i);
    }
#else
    i = size & ~size_t{7};
    crc = crc32_sliced(crc, data, i);
#endif
    for (; i < size; ++i) crc = crc32_step(crc, data[i]);
    return crc;
}

uint32_t crc32(const uint8_t* data, size_t size) { return crc32_end(crc32_update(crc32_start, data, size)); }

namespace {

// The trailer at offset, when it is one: the image before it, by its size.
bool trailer_at(uint64_t offset, const ReadAt& read_at, AttachedImage& found)
{
    uint8_t trailer[trailer_size];
    if (!read_at(offset, trailer, trailer_size) || std::memcmp(trailer, attached_magic, 8) != 0) return false;
    const uint32_t size = get_long(trailer + 8);
    found = {Attached::cut_short, 0, 0, get_long(trailer + 12)};
    if (size > offset) return true;
    found.state = Attached::present;
    found.image_start = static_cast<size_t>(offset - size);
    found.image_size = size;
    return true;
}

} // namespace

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
    if (found.state == Attached::present && crc32(file + found.image_start, found.image_size) != found.crc)
        found.state = Attached::damaged;
    return found;
}

AttachedImage find_attached(const std::vector<uint8_t>& file) { return find_attached(file.data(), file.size()); }

const char* attached_problem(Attached state)
{
    switch (state) {
    case Attached::none: return attached_fault::none;
    case Attached::cut_short: return attached_fault::cut_short;
    case Attached::damaged: return attached_fault::damaged;
    default: return "";
    }
}

std::vector<uint8_t> attach_image(const std::vector<uint8_t>& engine, const std::vector<uint8_t>& image)
{
    std::vector<uint8_t> contents(image);
    contents.insert(contents.end(), attached_magic, attached_magic + 8);
    put_long(contents, static_cast<uint32_t>(image.size()));
    put_long(contents, crc32(image.data(), image.size()));
    std::vector<uint8_t> out;
    if (attach_in_section(engine, contents, out)) return out;
    const AttachedImage old = find_attached(engine);
    const bool carries_one = old.state == Attached::present || old.state == Attached::damaged;
    const size_t keep = carries_one ? old.image_start : engine.size();
    out.assign(engine.begin(), engine.begin() + static_cast<std::ptrdiff_t>(keep));
    out.insert(out.end(), contents.begin(), contents.end());
    return out;
}

} // namespace platform
