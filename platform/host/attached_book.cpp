// The book image at the end of the program's own file, read and checked once
// at start.
#include <cstdlib>
#include <fstream>
#include <iterator>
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

} // namespace

BookParts attached_book()
{
    static StoredBook book;
    char path[4096];
    if (own_program_path(path, sizeof path) != dos_ok) refuse("bookview", "cannot find its own file");
    std::ifstream in(path, std::ios::binary);
    if (!in) refuse(path, "cannot read its own file");
    const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const AttachedImage found = find_attached(file);
    if (found.state != Attached::present) refuse(path, attached_problem(found.state));
    const std::string problem = read_image(file.data() + found.image_start, found.image_size, book);
    if (!problem.empty()) refuse(path, "the attached book image is unsound: " + problem);
    return parts_of(book);
}

} // namespace platform
