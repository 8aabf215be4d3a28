// The book image in the program's own file, checked once at start. Only
// what locates the image and the image itself are read: its text blocks are
// mapped from the file read-only, each on its own, so that they stay the
// file's pages (shared, never swapped out, read again from the file when the
// system wants the memory); its header, which the engine changes as it goes,
// is read into the bottom of the arena and swapped out with the rest of the
// working memory. The checksum is taken over the file read in pieces, and the
// structure check reads the few bytes it needs of the blocks from the file,
// so that only the blocks the viewer shows become its memory.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "platform/arena.h"
#include "platform/book.h"
#include "platform/host.h"
#include "book/book_check.h"
#include "book/crc32.h"
#include "common/text/hosted/visible_text.h"
#include "book/hosted/book_container.h"
#include "platform/posix/arena_parts.h"
#include "platform/posix/reading_state.h"

namespace platform {

namespace {

// Says why the program cannot start, without taking memory: the refusal for
// want of memory comes when the heap has none left, and the stack may not
// grow either, so the message is made in static storage.
[[noreturn]] void refuse(const char* path, const char* problem, const char* detail = "")
{
    static char shown[4400];
    visible_text(path, shown, sizeof shown);
    static char message[4600];
    const int n = std::snprintf(message, sizeof message, "%s: %s%s\n", shown, problem, detail);
    const size_t length = n < 0 ? 0 : std::min(static_cast<size_t>(n), sizeof message - 1);
    write_stderr(reinterpret_cast<const uint8_t*>(message), static_cast<uint16_t>(length));
    std::exit(1);
}

[[noreturn]] void refuse_for_memory(const char* path)
{
    char problem[80];
    std::snprintf(problem, sizeof problem, "not enough memory to start (%u KB of working memory cannot be had)",
                  static_cast<unsigned>(arena_capacity / 1024));
    refuse(path, problem);
}

// False with errno set when the bytes cannot all be had.
bool read_at(int fd, uint8_t* to, size_t size, off_t at)
{
    while (size > 0) {
        const ssize_t n = pread(fd, to, size, at);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = EIO;   // the file ends before them
        if (n <= 0) return false;
        to += n;
        at += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

uint32_t image_crc = 0;

// The CRC of size bytes of the file from start, read in pieces into room.
uint32_t file_crc(const char* path, int fd, off_t start, size_t size, uint8_t* room, size_t room_size)
{
    uint32_t crc = crc32_start;
    for (size_t done = 0; done < size;) {
        const size_t count = std::min(size - done, room_size);
        if (!read_at(fd, room, count, start + static_cast<off_t>(done)))
            refuse(path, "cannot read its own file: ", std::strerror(errno));
        crc = crc32_update(crc, room, count);
        done += count;
    }
    return crc32_end(crc);
}

// A block's bytes mapped from the file read-only, each block on its own, so
// that reading one never brings in the pages of another.
const uint8_t* map_block(const char* path, int fd, off_t at, size_t size)
{
    const off_t page = sysconf(_SC_PAGESIZE);
    const off_t map_start = at / page * page;
    const size_t lead = static_cast<size_t>(at - map_start);
    void* mapped = mmap(nullptr, lead + size, PROT_READ, MAP_PRIVATE, fd, map_start);
    if (mapped == MAP_FAILED && errno == ENOMEM) refuse_for_memory(path);
    if (mapped == MAP_FAILED) refuse(path, "cannot read its own file: ", std::strerror(errno));
    return static_cast<const uint8_t*>(mapped) + lead;
}

} // namespace

uint32_t attached_image_crc() { return image_crc; }

BookParts attached_book()
{
    char path[4096];
    if (own_program_path(path, sizeof path) != dos_ok) refuse("bookview", "cannot find its own file");
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) refuse(path, "cannot read its own file: ", std::strerror(errno));
    const off_t file_size = lseek(fd, 0, SEEK_END);
    const AttachedImage found =
        locate_image(file_size < 0 ? 0 : static_cast<uint64_t>(file_size),
                     [fd](uint64_t offset, uint8_t* to, size_t count) {
                         return read_at(fd, to, count, static_cast<off_t>(offset));
                     });
    if (found.state != Attached::present) refuse(path, attached_problem(found.state));
    const size_t size = found.image_size;
    const off_t image_start = static_cast<off_t>(found.image_start);
    if (arena_region() == nullptr) refuse_for_memory(path);
    // The arena is empty yet: a header fits. Its room holds the pieces the
    // checksum is taken over first.
    auto* header = static_cast<BookHeader*>(arena_claim(sizeof(BookHeader)));
    if (header == nullptr) refuse_for_memory(path);
    if (file_crc(path, fd, image_start, size, reinterpret_cast<uint8_t*>(header), sizeof(BookHeader)) != found.crc)
        refuse(path, attached_fault::damaged);
    image_crc = found.crc;
    const auto read_or_refuse = [&](uint8_t* to, size_t count, size_t at) {
        if (!read_at(fd, to, count, image_start + static_cast<off_t>(at)))
            refuse(path, "cannot read its own file: ", std::strerror(errno));
    };
    if (size >= sizeof(BookHeader)) read_or_refuse(reinterpret_cast<uint8_t*>(header), sizeof(BookHeader), 0);
    ImageBlocks blocks;
    const BookFault fault = image_fault(*header, size, [&](size_t at) {
        uint8_t byte;
        read_or_refuse(&byte, 1, at);
        return byte;
    }, blocks);
    if (fault.text != nullptr) {
        char problem[96];
        format_fault(fault, problem, sizeof problem);
        refuse(path, attached_fault::unsound, problem);
    }
    BookParts parts{};
    parts.header = header;
    for (int k = 0; k < blocks.count; ++k)
        parts.blocks[k] = map_block(path, fd, image_start + static_cast<off_t>(blocks.offset[k]), blocks.size[k]);
    close(fd);
    return parts;
}

} // namespace platform
