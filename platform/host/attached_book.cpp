// The book image at the end of the program's own file, checked once at
// start. Only the trailer and the image are read: the image is mapped from
// the file read-only, so that its text blocks stay the file's pages (shared,
// never swapped out, read again from the file when the system wants the
// memory); its header, which the engine changes as it goes, is copied to the
// bottom of the arena and swapped out with the rest of the working memory.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <cstdlib>
#include <cstring>
#include "platform/arena.h"
#include "platform/book.h"
#include "platform/host.h"
#include "platform/book/book_container.h"

namespace platform {

namespace {

[[noreturn]] void refuse(const std::string& path, const std::string& problem)
{
    const std::string message = path + ": " + problem + "\n";
    write_stderr(reinterpret_cast<const uint8_t*>(message.data()),
                 static_cast<uint16_t>(message.size()));
    std::exit(1);
}

uint32_t get_long(const uint8_t* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

bool read_at(int fd, uint8_t* to, size_t size, off_t at)
{
    while (size > 0) {
        const ssize_t n = pread(fd, to, size, at);
        if (n <= 0) return false;
        to += n;
        at += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The engine's pointers into an image in file form that read_image accepted,
// its header at header.
BookParts parts_in(BookHeader* header, const uint8_t* image, const StoredBook& checked)
{
    BookParts parts{};
    parts.header = header;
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
    if (fd < 0) refuse(path, "cannot read its own file");
    const off_t file_size = lseek(fd, 0, SEEK_END);
    uint8_t trailer[trailer_size];
    if (file_size < static_cast<off_t>(trailer_size) ||
        !read_at(fd, trailer, trailer_size, file_size - static_cast<off_t>(trailer_size)) ||
        std::memcmp(trailer, attached_magic, 8) != 0)
        refuse(path, attached_problem(Attached::none));
    const uint32_t size = get_long(trailer + 8);
    const off_t image_start = file_size - static_cast<off_t>(trailer_size) - static_cast<off_t>(size);
    if (image_start < 0) refuse(path, attached_problem(Attached::cut_short));
    const off_t page = sysconf(_SC_PAGESIZE);
    const off_t map_start = image_start / page * page;
    const size_t lead = static_cast<size_t>(image_start - map_start);
    void* mapped = size == 0 ? MAP_FAILED : mmap(nullptr, lead + size, PROT_READ, MAP_PRIVATE, fd, map_start);
    close(fd);
    if (mapped == MAP_FAILED) refuse(path, size == 0 ? attached_problem(Attached::damaged) : "cannot read its own file");
    const uint8_t* image = static_cast<const uint8_t*>(mapped) + lead;
    if (crc32(image, size) != get_long(trailer + 12)) refuse(path, attached_problem(Attached::damaged));
    BookParts parts;
    {
        StoredBook checked;
        const std::string problem = read_image(image, size, checked);
        if (!problem.empty()) refuse(path, "the attached book image is unsound: " + problem);
        // The arena is empty yet: a header fits.
        auto* header = static_cast<BookHeader*>(arena_claim(sizeof(BookHeader)));
        if (header == nullptr) refuse(path, "cannot have the memory it needs");
        std::memcpy(header, image, sizeof(BookHeader));
        parts = parts_in(header, image, checked);
    }
#ifdef __GLIBC__
    // The check's copy goes back to the system now: its blocks are too small
    // for the allocator to return them by itself.
    malloc_trim(0);
#endif
    return parts;
}

} // namespace platform
