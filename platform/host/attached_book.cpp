// The book image in the program's own file, read and checked once at start.
// Only what locates the image and the image itself are read, the image
// straight into the bottom of the arena, so that the engine works on it
// there and a child run swaps it out with the rest of the working memory.
#include <fcntl.h>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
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
#include "common/book_check.h"
#include "platform/book/book_container.h"
#include "platform/book/visible_text.h"
#include "platform/host/arena_parts.h"

namespace platform {

namespace {

// Says why the program cannot start, without taking memory: the refusal for
// want of memory comes when the heap has none left.
[[noreturn]] void refuse(const char* path, const char* problem, const char* detail = "")
{
    char shown[4400];
    visible_text(path, shown, sizeof shown);
    char message[4600];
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

// Why the last read_at failed: the system's reason, or a file that ended early.
const char* read_failure_reason = "";

bool read_at(int fd, uint8_t* to, size_t size, off_t at)
{
    while (size > 0) {
        const ssize_t n = pread(fd, to, size, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            read_failure_reason = n < 0 ? std::strerror(errno) : "the file ends early";
            return false;
        }
        to += n;
        at += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The engine's pointers into an image in file form that read_image accepted.
BookParts parts_in(uint8_t* image, const StoredBook& checked)
{
    BookParts parts{};
    parts.header = reinterpret_cast<BookHeader*>(image);
    size_t at = sizeof(BookHeader);
    for (size_t k = 0; k < checked.blocks.size(); ++k) {
        at += 2;   // the block's size
        parts.blocks[k] = image + at;
        at += checked.blocks[k].size();
    }
    return parts;
}

} // namespace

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
    // The largest sound image is far smaller than the arena.
    auto* image = static_cast<uint8_t*>(arena_claim(size));
    if (image == nullptr) refuse(path, attached_fault::damaged);
    if (!read_at(fd, image, size, static_cast<off_t>(found.image_start)))
        refuse(path, "cannot read its own file: ", read_failure_reason);
    close(fd);
    if (crc32(image, size) != found.crc) refuse(path, attached_fault::damaged);
    BookParts parts;
    try {
        StoredBook checked;
        const std::string problem = read_image(image, size, checked);
        if (!problem.empty()) refuse(path, attached_fault::unsound, problem.c_str());
        parts = parts_in(image, checked);
    } catch (const std::bad_alloc&) {
        refuse_for_memory(path);
    }
#ifdef __GLIBC__
    // The check's copy goes back to the system now: its blocks are too small
    // for the allocator to return them by itself.
    malloc_trim(0);
#endif
    return parts;
}

} // namespace platform
