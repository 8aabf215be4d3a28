// The book image at the end of the program's own file, read and checked once
// at start. The engine works on a copy in the arena, so that a swap-out
// gives the book's memory to a child too.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <malloc.h>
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

void* arena_copy(const void* bytes, size_t size, const std::string& path)
{
    void* copy = arena_claim(static_cast<uint32_t>(size));
    if (copy == nullptr) refuse(path, "no memory for the book image");
    std::memcpy(copy, bytes, size);
    return copy;
}

BookParts working_copy(const StoredBook& book, const std::string& path)
{
    BookParts parts{};
    parts.header = static_cast<BookHeader*>(arena_copy(book.header.get(), sizeof(BookHeader), path));
    for (size_t k = 0; k < book.blocks.size() && k < max_blocks; ++k)
        parts.blocks[k] = static_cast<const uint8_t*>(arena_copy(book.blocks[k].data(), book.blocks[k].size(), path));
    return parts;
}

} // namespace

BookParts attached_book()
{
    StoredBook book;
    char path[4096];
    if (own_program_path(path, sizeof path) != dos_ok) refuse("bookview", "cannot find its own file");
    std::ifstream in(path, std::ios::binary);
    if (!in) refuse(path, "cannot read its own file");
    const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const AttachedImage found = find_attached(file);
    if (found.state != Attached::present) refuse(path, attached_problem(found.state));
    const std::string problem = read_image(file.data() + found.image_start, found.image_size, book);
    if (!problem.empty()) refuse(path, "the attached book image is unsound: " + problem);
    const BookParts parts = working_copy(book, path);
    // The checked image's memory goes back to the system: only the copy stays.
    book = StoredBook{};
    malloc_trim(0);
    return parts;
}

} // namespace platform
