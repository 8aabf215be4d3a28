// The book image at the end of the program's own file, read and checked once
// at start. The header goes into the data segment; the blocks go into the
// program's own memory block right after the data segment, grown to hold
// them, and are read only through block_read.
#include "common/book_header.h"
#include "common/crc32.h"
#include "platform/book.h"
#include "platform/dos/dos.h"
#include "platform/host.h"

extern "C" char _data_paragraphs[];   // from the linker script

namespace platform {

using namespace dos;

namespace {

constexpr uint16_t trailer_bytes = 16;
constexpr char magic[9] = "BOOKIMG1";

BookHeader header;

struct Reader {
    char path[128];
    uint16_t handle;
    uint32_t crc;
} reader;

// The loader's messages: the same as on every target.
const char* const no_image = "no book image is attached (or the file was cut short)";
const char* const cut_short = "the attached book image is cut short";
const char* const damaged = "the attached book image is damaged (its checksum differs)";
const char* const unsound = "the attached book image is unsound";
const char* const unreadable = "cannot read its own file";
const char* const no_memory = "not enough memory for the book";

uint16_t length(const char* s)
{
    uint16_t n = 0;
    while (s[n] != 0) ++n;
    return n;
}

[[noreturn]] void refuse(const char* problem)
{
    static const uint8_t colon[2] = {':', ' '};
    static const uint8_t newline = 10;
    write_stderr(reinterpret_cast<const uint8_t*>(reader.path), length(reader.path));
    write_stderr(colon, 2);
    write_stderr(reinterpret_cast<const uint8_t*>(problem), length(problem));
    write_stderr(&newline, 1);
    DosRegs r = regs(0x4C01);
    for (;;) int21(r);
}

uint32_t get_long(const uint8_t* p)
{
    return p[0] | (p[1] << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

// Reads count bytes to segment:offset; false when the file ends first.
bool read_far(uint16_t segment, uint16_t offset, uint16_t count)
{
    DosRegs r = regs(0x3F00);
    r.bx = reader.handle;
    r.cx = count;
    r.dx = offset;
    r.ds = segment;
    return int21(r) == dos_ok && r.ax == count;
}

void read_near(void* to, uint16_t count)
{
    if (!read_far(data_segment, near(to), count)) refuse(unreadable);
}

// The far bytes of the image after the header: base segment, linear offset.
struct FarImage {
    uint16_t base;
    uint32_t size;
};

uint16_t segment_at(const FarImage& image, uint32_t at) { return static_cast<uint16_t>(image.base + (at >> 4)); }
uint8_t byte_at(const FarImage& image, uint32_t at) { return peek(segment_at(image, at), at & 15); }

// Grows the program's memory block to end right after the far image.
void make_room(FarImage& image)
{
    image.base = static_cast<uint16_t>(data_segment + reinterpret_cast<uintptr_t>(_data_paragraphs));
    DosRegs r = regs(0x4A00);
    r.es = psp();
    r.bx = static_cast<uint16_t>(image.base - psp() + ((image.size + 15) >> 4));
    if (int21(r) != dos_ok) refuse(no_memory);
}

void read_rest(const FarImage& image)
{
    constexpr uint16_t chunk = 0x8000;
    for (uint32_t at = 0; at < image.size; at += chunk) {
        const uint32_t left = image.size - at;
        const uint16_t n = left < chunk ? static_cast<uint16_t>(left) : chunk;
        if (!read_far(segment_at(image, at), 0, n)) refuse(unreadable);
        for (uint16_t i = 0; i < n; ++i) reader.crc = crc32_step(reader.crc, byte_at(image, at + i));
    }
}

// The blocks in file form (a size word, then the bytes), each checked to end
// a line; their count and total as the header says.
void find_blocks(const FarImage& image, BookParts& parts)
{
    if (header.block_count < 1 || header.block_count > max_blocks) refuse(unsound);
    uint32_t at = 0;
    for (int k = 0; k < header.block_count; ++k) {
        if (image.size - at < 2) refuse(unsound);
        const uint16_t size = static_cast<uint16_t>(byte_at(image, at) | byte_at(image, at + 1) << 8);
        at += 2;
        if (size == 0 || size > max_block_bytes || image.size - at < size) refuse(unsound);
        if (byte_at(image, at + size - 1) != 13) refuse(unsound);
        parts.blocks[k] = {static_cast<uint16_t>(at & 15), segment_at(image, at), size};
        at += size;
    }
    if (at != image.size) refuse(unsound);
}

// What the engine trusts: every line starts inside its block, the blocks'
// last lines ascend, sections start inside the book, counts within bounds.
bool sound(const BookParts& parts)
{
    const BookHeader& h = header;
    const uint32_t all = uint32_t{h.line_count} + h.text_menu_line_count;
    if (all > max_lines || h.section_count > max_sections || h.section_start_count != h.section_count) return false;
    if (h.colour_scheme > max_colour_scheme || h.output_permission > 2) return false;
    if (h.banner_line_count > max_banner_lines || h.info_line_count > max_info_lines) return false;
    for (int k = 0; k < h.block_count; ++k) {
        const uint16_t last = h.block_last_line[k];
        const bool final_block = k == h.block_count - 1;
        if (final_block ? last != h.line_count : (last < 1 || last >= h.line_count)) return false;
        if (k > 0 && last <= h.block_last_line[k - 1]) return false;
    }
    for (uint32_t n = 1; n <= all; ++n) {
        int k = 0;
        while (k < h.block_count - 1 && h.block_last_line[k] < n) ++k;
        if (h.line_offset[n] >= parts.blocks[k].size) return false;
    }
    for (int i = 0; i < h.section_count; ++i) {
        const uint16_t start = h.section_start_line[i];
        if (start < 1 || start > h.line_count || (i > 0 && start < h.section_start_line[i - 1])) return false;
    }
    return true;
}

} // namespace

BookParts attached_book()
{
    if (own_program_path(reader.path, sizeof reader.path) != dos_ok) {
        const char name[] = "bookview";
        for (unsigned i = 0; i < sizeof name; ++i) reader.path[i] = name[i];
        refuse("cannot find its own file");
    }
    if (file_open(reader.path, access_read, &reader.handle) != dos_ok) refuse(unreadable);
    uint32_t file_size;
    uint8_t trailer[trailer_bytes];
    if (file_seek(reader.handle, -int32_t{trailer_bytes}, seek_end, &file_size) != dos_ok) refuse(no_image);
    read_near(trailer, trailer_bytes);
    for (int i = 0; i < 8; ++i)
        if (trailer[i] != static_cast<uint8_t>(magic[i])) refuse(no_image);
    const uint32_t size = get_long(trailer + 8);
    if (size > file_size) refuse(cut_short);
    file_seek(reader.handle, static_cast<int32_t>(file_size - size), seek_start, nullptr);
    // The header (or as much of it as there is) into the data segment, the
    // rest after it.
    const uint16_t head = size < sizeof(BookHeader) ? static_cast<uint16_t>(size) : sizeof(BookHeader);
    auto* bytes = reinterpret_cast<uint8_t*>(&header);
    const uint16_t first = head < 0x8000 ? head : 0x8000;
    read_near(bytes, first);
    read_near(bytes + first, static_cast<uint16_t>(head - first));
    reader.crc = crc32_start;
    for (uint16_t i = 0; i < head; ++i) reader.crc = crc32_step(reader.crc, bytes[i]);
    FarImage image{0, size - head};
    make_room(image);
    read_rest(image);
    file_close(reader.handle);
    if (crc32_end(reader.crc) != get_long(trailer + 12)) refuse(damaged);
    if (head < sizeof(BookHeader)) refuse(unsound);
    BookParts parts{};
    parts.header = &header;
    find_blocks(image, parts);
    if (!sound(parts)) refuse(unsound);
    return parts;
}

#ifdef BOOKVIEW_DOS_CHECKED
void block_read_fault(uint16_t)
{
    static const uint8_t text[] = "block read past its end\n";
    write_stderr(text, sizeof text - 1);
    DosRegs r = regs(0x4CFE);
    for (;;) int21(r);
}
#endif

} // namespace platform
