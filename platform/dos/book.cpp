// The book image at the end of the program's own file, checked in full once
// at start. The header goes into the data segment. The text blocks go into
// the program's own memory block right after the data segment: all of them,
// laid out as in the file, where they fit; else as many slots of a block
// each as fit (one at least), a block read into one from the book's file,
// which stays open, when it is read and not in memory. The blocks are read
// only through block_read and block_copy, and a swap-out leaves them out:
// after a swapped child they are read from the file again.
#include "book/book_check.h"
#include "book/book_header.h"
#include "book/crc32.h"
#include "platform/book.h"
#include "platform/dos/book_blocks.h"
#include "platform/dos/crc_far.h"
#include "platform/dos/dos.h"
#include "platform/exit.h"
#include "platform/host.h"

extern "C" char _data_paragraphs[];   // from the linker script

namespace platform {

using namespace dos;

namespace {

constexpr uint16_t trailer_bytes = 16;
constexpr char magic[9] = "BOOKIMG1";
constexpr uint16_t chunk = 0x8000;
constexpr uint16_t slot_paragraphs = (max_block_bytes + 15) / 16;

BookHeader header;

struct Reader {
    char path[128];
    uint16_t handle;
    uint32_t crc;
    uint32_t image_at;      // the file position of the image's first byte after the header
    bool failed;            // a block could not be read back: said after the exit steps
} reader;

// Where the blocks are: with no slots, each at its own place (the image as
// in the file, from base on); else in the slots from base on, taken in turn.
struct Blocks {
    FarBlock block[max_blocks];
    uint32_t file_at[max_blocks];        // the block's first byte in the file
    uint16_t own_segment[max_blocks];    // its own place, without slots
    uint16_t own_offset[max_blocks];
    uint16_t base;
    uint8_t slot_count;
    int8_t slot_block[max_blocks];       // the block each slot holds, -1 none
    uint8_t next_slot;
} blocks;

const char* const unreadable = "cannot read its own file";
const char* const no_memory = "not enough memory for the book";

uint16_t length(const char* s)
{
    uint16_t n = 0;
    while (s[n] != 0) ++n;
    return n;
}

void say(const char* problem)
{
    static const uint8_t colon[2] = {':', ' '};
    static const uint8_t newline = 10;
    write_stderr(reinterpret_cast<const uint8_t*>(reader.path), length(reader.path));
    write_stderr(colon, 2);
    write_stderr(reinterpret_cast<const uint8_t*>(problem), length(problem));
    write_stderr(&newline, 1);
}

[[noreturn]] void refuse(const char* problem)
{
    say(problem);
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

bool seek_to(uint32_t at) { return file_seek(reader.handle, static_cast<int32_t>(at), seek_start, nullptr) == dos_ok; }

uint16_t paragraphs(uint32_t bytes) { return static_cast<uint16_t>((bytes + 15) >> 4); }

// Sets the program's memory block to end count paragraphs after base; when
// it cannot, most is the largest count it could.
bool resize(uint16_t count, uint16_t& most)
{
    DosRegs r = regs(0x4A00);
    r.es = psp();
    const uint16_t below = static_cast<uint16_t>(blocks.base - psp());
    r.bx = static_cast<uint16_t>(below + count);
    if (int21(r) == dos_ok) return true;
    most = r.bx > below ? static_cast<uint16_t>(r.bx - below) : 0;
    return false;
}

// Room for the whole image and the CRC tables after it, else for as many
// slots as fit, the tables in the first after a chunk. Returns where the
// tables lie.
uint16_t make_room(uint32_t size)
{
    blocks.base = static_cast<uint16_t>(data_segment + reinterpret_cast<uintptr_t>(_data_paragraphs));
    uint16_t most = 0;
    if (resize(static_cast<uint16_t>(paragraphs(size) + crc_tables_paragraphs), most))
        return static_cast<uint16_t>(blocks.base + paragraphs(size));
    uint16_t count = most / slot_paragraphs;
    if (count > max_blocks) count = max_blocks;
    if (count == 0 || !resize(static_cast<uint16_t>(count * slot_paragraphs), most)) refuse(no_memory);
    blocks.slot_count = static_cast<uint8_t>(count);
    for (int8_t& held : blocks.slot_block) held = -1;
    return static_cast<uint16_t>(blocks.base + chunk / 16);
}

uint16_t segment_at(uint32_t at) { return static_cast<uint16_t>(blocks.base + (at >> 4)); }

// The image after the header through the CRC, a chunk at a time: into its
// own place, or through the first slot.
void check_rest(uint32_t size, uint16_t crc_tables)
{
    for (uint32_t at = 0; at < size; at += chunk) {
        const uint32_t left = size - at;
        const uint16_t n = left < chunk ? static_cast<uint16_t>(left) : chunk;
        const uint16_t segment = blocks.slot_count == 0 ? segment_at(at) : blocks.base;
        if (!read_far(segment, 0, n)) refuse(unreadable);
        reader.crc = crc_far(reader.crc, crc_tables, segment, 0, n);
    }
    uint16_t most;
    if (blocks.slot_count == 0) resize(paragraphs(size), most);
}

// A byte of the image after the header, from memory or from the file.
uint8_t image_byte(uint32_t at)
{
    if (blocks.slot_count == 0) return peek(segment_at(at), at & 15);
    uint8_t byte = 0;
    if (!seek_to(reader.image_at + at)) refuse(unreadable);
    read_near(&byte, 1);
    return byte;
}

// The block in full from the file, its last byte the line end the check saw.
bool read_block(int k, uint16_t segment, uint16_t offset)
{
    const uint16_t size = blocks.block[k].size;
    return seek_to(blocks.file_at[k]) && read_far(segment, offset, size) &&
           peek(segment, static_cast<uint16_t>(offset + size - 1)) == 13;
}

void say_failure()
{
    if (reader.failed) say(unreadable);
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
void find_blocks(uint32_t size, BlockShape* shapes)
{
    if (header.block_count < 1 || header.block_count > max_blocks) refuse_unsound(book_fault::block_count);
    uint32_t at = 0;
    for (int k = 0; k < header.block_count; ++k) {
        if (size - at < 2) refuse_unsound(book_fault::block_missing, k + 1);
        const uint16_t bytes = static_cast<uint16_t>(image_byte(at) | image_byte(at + 1) << 8);
        at += 2;
        if (size - at < bytes) refuse_unsound(book_fault::block_cut_short, k + 1);
        shapes[k] = {bytes, bytes == 0 ? uint8_t{0} : image_byte(at + bytes - 1)};
        blocks.file_at[k] = reader.image_at + at;
        blocks.own_segment[k] = segment_at(at);
        blocks.own_offset[k] = static_cast<uint16_t>(at & 15);
        const bool in_place = blocks.slot_count == 0;
        blocks.block[k] = {in_place ? blocks.own_segment[k] : uint16_t{0}, blocks.own_offset[k], bytes};
        at += bytes;
    }
    if (at != size) refuse_unsound(book_fault::trailing_bytes);
}

} // namespace

BookParts attached_book()
{
    if (own_program_path(reader.path, sizeof reader.path) != dos_ok) {
        const char name[] = "bookview";
        for (unsigned i = 0; i < sizeof name; ++i) reader.path[i] = name[i];
        refuse("cannot find its own file");
    }
    if (file_open(reader.path, access_read | not_inherited, &reader.handle) != dos_ok) refuse(unreadable);
    uint32_t file_size;
    uint8_t trailer[trailer_bytes];
    if (file_seek(reader.handle, -int32_t{trailer_bytes}, seek_end, &file_size) != dos_ok) refuse(attached_fault::none);
    read_near(trailer, trailer_bytes);
    for (int i = 0; i < 8; ++i)
        if (trailer[i] != static_cast<uint8_t>(magic[i])) refuse(attached_fault::none);
    const uint32_t size = get_long(trailer + 8);
    if (size > file_size) refuse(attached_fault::cut_short);
    seek_to(file_size - size);
    // The header (or as much of it as there is) into the data segment, the
    // rest after it.
    const uint16_t head = size < sizeof(BookHeader) ? static_cast<uint16_t>(size) : sizeof(BookHeader);
    reader.image_at = file_size - size + head;
    auto* bytes = reinterpret_cast<uint8_t*>(&header);
    const uint16_t first = head < 0x8000 ? head : 0x8000;
    read_near(bytes, first);
    read_near(bytes + first, static_cast<uint16_t>(head - first));
    const uint32_t rest = size - head;
    const uint16_t crc_tables = make_room(rest);
    make_crc_tables(crc_tables);
    reader.crc = crc_far(crc32_start, crc_tables, data_segment, near(bytes), head);
    check_rest(rest, crc_tables);
    if (crc32_end(reader.crc) != get_long(trailer + 12)) refuse(attached_fault::damaged);
    if (head < sizeof(BookHeader)) refuse_unsound(book_fault::too_short);
    BlockShape shapes[max_blocks];
    find_blocks(rest, shapes);
    const BookFault fault = check_book_structure(header, shapes, header.block_count);
    if (fault.text != nullptr) refuse_unsound(fault);
    add_exit_step(say_failure);
    BookParts parts{};
    parts.header = &header;
    for (int k = 0; k < header.block_count; ++k) parts.blocks[k] = &blocks.block[k];
    return parts;
}

void load_block(FarBlock* block)
{
    const int k = static_cast<int>(block - blocks.block);
    uint16_t segment = blocks.own_segment[k];
    uint16_t offset = blocks.own_offset[k];
    int slot = -1;
    if (blocks.slot_count > 0) {
        slot = blocks.next_slot;
        blocks.next_slot = static_cast<uint8_t>((slot + 1) % blocks.slot_count);
        if (blocks.slot_block[slot] >= 0) blocks.block[blocks.slot_block[slot]].segment = 0;
        blocks.slot_block[slot] = -1;
        segment = static_cast<uint16_t>(blocks.base + slot * slot_paragraphs);
        offset = 0;
    }
    if (!read_block(k, segment, offset)) {
        reader.failed = true;
        exit_program(1);
    }
    if (slot >= 0) blocks.slot_block[slot] = static_cast<int8_t>(k);
    block->segment = segment;
    block->offset = offset;
}

void forget_book_blocks()
{
    for (FarBlock& block : blocks.block) block.segment = 0;
    for (int8_t& held : blocks.slot_block) held = -1;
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
