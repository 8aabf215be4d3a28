// The book image at the end of the program's own file, read and checked once
// at start. The header goes into the data segment; the blocks go into the
// program's own memory block right after the data segment, grown to hold
// them, and are read only through block_read.
#include "common/book_check.h"
#include "common/book_header.h"
#include "common/crc32.h"
#include "platform/book.h"
#include "platform/dos/crc_far.h"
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

uint16_t image_end(const FarImage& image) { return static_cast<uint16_t>(image.base + ((image.size + 15) >> 4)); }

// Sets the program's memory block to end extra paragraphs after the far
// image.
void make_room(FarImage& image, uint16_t extra)
{
    image.base = static_cast<uint16_t>(data_segment + reinterpret_cast<uintptr_t>(_data_paragraphs));
    DosRegs r = regs(0x4A00);
    r.es = psp();
    r.bx = static_cast<uint16_t>(image_end(image) - psp() + extra);
    if (int21(r) != dos_ok) refuse(no_memory);
}

void read_rest(const FarImage& image, uint16_t crc_tables)
{
    constexpr uint16_t chunk = 0x8000;
    for (uint32_t at = 0; at < image.size; at += chunk) {
        const uint32_t left = image.size - at;
        const uint16_t n = left < chunk ? static_cast<uint16_t>(left) : chunk;
        if (!read_far(segment_at(image, at), 0, n)) refuse(unreadable);
        reader.crc = crc_far(reader.crc, crc_tables, segment_at(image, at), 0, n);
    }
}

[[noreturn]] void refuse_unsound(const BookFault& fault)
{
    const char* lead = attached_fault::unsound;
    char text[160];
    const uint16_t n = length(lead);
    for (uint16_t i = 0; i < n; ++i) text[i] = lead[i];
    format_fault(fault, text + n, static_cast<uint16_t>(sizeof text - n));
    refuse(text);
}

[[noreturn]] void refuse_unsound(const char* text, uint32_t number = 0)
{
    refuse_unsound(BookFault{text, {number, 0}});
}

// The blocks in file form (a size word, then the bytes), as many as the
// header says and nothing after them; their shapes for the check.
void find_blocks(const FarImage& image, BookParts& parts, BlockShape* shapes)
{
    if (header.block_count < 1 || header.block_count > max_blocks) refuse_unsound(book_fault::block_count);
    uint32_t at = 0;
    for (int k = 0; k < header.block_count; ++k) {
        if (image.size - at < 2) refuse_unsound(book_fault::block_missing, k + 1);
        const uint16_t size = static_cast<uint16_t>(byte_at(image, at) | byte_at(image, at + 1) << 8);
        at += 2;
        if (image.size - at < size) refuse_unsound(book_fault::block_cut_short, k + 1);
        shapes[k] = {size, size == 0 ? uint8_t{0} : byte_at(image, at + size - 1)};
        parts.blocks[k] = {static_cast<uint16_t>(at & 15), segment_at(image, at), size};
        at += size;
    }
    if (at != image.size) refuse_unsound(book_fault::trailing_bytes);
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
    if (file_seek(reader.handle, -int32_t{trailer_bytes}, seek_end, &file_size) != dos_ok) refuse(attached_fault::none);
    read_near(trailer, trailer_bytes);
    for (int i = 0; i < 8; ++i)
        if (trailer[i] != static_cast<uint8_t>(magic[i])) refuse(attached_fault::none);
    const uint32_t size = get_long(trailer + 8);
    if (size > file_size) refuse(attached_fault::cut_short);
    file_seek(reader.handle, static_cast<int32_t>(file_size - size), seek_start, nullptr);
    // The header (or as much of it as there is) into the data segment, the
    // rest after it.
    const uint16_t head = size < sizeof(BookHeader) ? static_cast<uint16_t>(size) : sizeof(BookHeader);
    auto* bytes = reinterpret_cast<uint8_t*>(&header);
    const uint16_t first = head < 0x8000 ? head : 0x8000;
    read_near(bytes, first);
    read_near(bytes + first, static_cast<uint16_t>(head - first));
    // The CRC tables lie after the image while it is checked.
    FarImage image{0, size - head};
    make_room(image, crc_tables_paragraphs);
    const uint16_t crc_tables = image_end(image);
    make_crc_tables(crc_tables);
    reader.crc = crc_far(crc32_start, crc_tables, data_segment, near(bytes), head);
    read_rest(image, crc_tables);
    file_close(reader.handle);
    make_room(image, 0);
    if (crc32_end(reader.crc) != get_long(trailer + 12)) refuse(attached_fault::damaged);
    if (head < sizeof(BookHeader)) refuse_unsound(book_fault::too_short);
    BookParts parts{};
    parts.header = &header;
    BlockShape shapes[max_blocks];
    find_blocks(image, parts, shapes);
    const BookFault fault = check_book_structure(header, shapes, header.block_count);
    if (fault.text != nullptr) refuse_unsound(fault);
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
