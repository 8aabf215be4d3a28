// Any text given to bookpack either packs into an image that passes the
// structure check, reads back from its file form and walks line by line, or
// is refused with messages that point into the source.
#include <cstdio>
#include <cstdlib>
#include <string>
#include "packer/book_dump.h"
#include "packer/book_packer.h"
#include "book/hosted/book_container.h"

namespace {

void require(bool holds, const char* what)
{
    if (holds) return;
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
}

size_t source_lines(const std::string& text)
{
    size_t lines = 1;
    for (char c : text) lines += c == '\n';
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const PackResult result = pack_book(text);
    if (!result.errors.empty()) {
        const size_t last_line = source_lines(text) + 1;
        for (const SourceError& e : result.errors) {
            require(e.pos.line >= 1 && static_cast<size_t>(e.pos.line) <= last_line && e.pos.col >= 1,
                    "an error points outside the source");
            require(e.message.find("internal error") == std::string::npos, e.message.c_str());
        }
        return 0;
    }
    const std::vector<uint8_t> image = platform::image_bytes(result.book);
    platform::StoredBook back;
    require(platform::read_image(image.data(), image.size(), back).empty(),
            "a packed image fails the structure check");
    dump_book(platform::parts_of(back));
    return 0;
}
