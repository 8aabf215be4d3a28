// The book image in the program's own file, checked once at start. Only
// what locates the image and the image itself are read: the image is mapped
// from the file read-only, so that its text blocks stay the file's pages
// (shared, never swapped out, read again from the file when the system wants
// the memory); its header, which the engine changes as it goes, is copied to
// the bottom of the arena and swapped out with the rest of the working memory.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include "platform/arena.h"
#include "platform/book.h"
#include "platform/host.h"
#include "book/book_check.h"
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

bool read_at(int fd, uint8_t* to, size_t size, off_t at)
{
    while (size > 0) {
        const ssize_t n = pread(fd, to, size, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        to += n;
        at += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

uint32_t image_crc = 0;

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
    if (found.state != Attached::present) refuse(path, attached_problem(found.state).c_str());
    const size_t size = found.image_size;
    if (arena_region() == nullptr) refuse_for_memory(path);
    const off_t page = sysconf(_SC_PAGESIZE);
    const off_t image_start = static_cast<off_t>(found.image_start);
    const off_t map_start = image_start / page * page;
    const size_t lead = static_cast<size_t>(image_start - map_start);
    static const uint8_t empty_image = 0;
    void* mapped = size == 0 ? nullptr : mmap(nullptr, lead + size, PROT_READ, MAP_PRIVATE, fd, map_start);
    const int map_error = errno;
    close(fd);
    if (mapped == MAP_FAILED && map_error == ENOMEM) refuse_for_memory(path);
    if (mapped == MAP_FAILED) refuse(path, "cannot read its own file: ", std::strerror(map_error));
    const uint8_t* image = size == 0 ? &empty_image : static_cast<const uint8_t*>(mapped) + lead;
    if (crc32(image, size) != found.crc) refuse(path, attached_fault::damaged);
    image_crc = found.crc;
    // Checked where it lies, without a copy.
    ImageBlocks blocks;
    try {
        const std::string problem = check_image(image, size, blocks);
        if (!problem.empty()) refuse(path, attached_fault::unsound, problem.c_str());
    } catch (const std::bad_alloc&) {
        refuse_for_memory(path);
    }
    // The arena is empty yet: a header fits.
    auto* header = static_cast<BookHeader*>(arena_claim(sizeof(BookHeader)));
    if (header == nullptr) refuse_for_memory(path);
    std::memcpy(header, image, sizeof(BookHeader));
    BookParts parts{};
    parts.header = header;
    for (int k = 0; k < blocks.count; ++k) parts.blocks[k] = blocks.start[k];
    return parts;
}

} // namespace platform
