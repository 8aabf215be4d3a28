// The book executable's start-up check on any bytes: the trailer search and
// the image's structure check. An image that passes must be safe for the
// engine, which trusts it: every line is walked here as the viewer walks it.
// The input is taken both as a whole file (an image attached behind an
// engine) and as a bare image file (bookpack --attach and --dump).
#include <cstdio>
#include <cstdlib>
#include <vector>
#include "packer/book_dump.h"
#include "platform/book/book_container.h"
#include "viewer/engine/book_image.h"

namespace {

void require(bool holds, const char* what)
{
    if (holds) return;
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
}

void walk_lines(const platform::StoredBook& book)
{
    dump_book(platform::parts_of(book));
    const uint32_t all = uint32_t{book.header->line_count} + book.header->text_menu_line_count;
    for (uint32_t n = 1; n <= all; ++n) {
        line_text(static_cast<uint16_t>(n), true);
        LineCursor cursor = open_line(static_cast<uint16_t>(n), 0x07);
        skip_display_prefix(cursor);
        Element element;
        while (next_element(cursor, element)) {}
    }
}

void check_image(const uint8_t* data, size_t size)
{
    platform::StoredBook book;
    if (platform::read_image(data, size, book).empty()) walk_lines(book);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> file(data, data + size);
    const platform::AttachedImage found = platform::find_attached(file);
    if (found.state == platform::Attached::present) {
        require(found.engine_size == found.image_start &&
                    found.image_start + found.image_size + platform::trailer_size == size,
                "the attached image's place does not add up");
        check_image(file.data() + found.image_start, found.image_size);
    }
    check_image(data, size);
    return 0;
}
