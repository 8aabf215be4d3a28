// The book executable's start-up check on any bytes: the trailer search and
// the image's structure check. An image that passes must be safe for the
// engine, which trusts it: every line is walked here as the viewer walks it,
// and the viewer itself runs on it through a fixed round of keys.
// The input is taken both as a whole file (an image attached behind an
// engine) and as a bare image file (bookpack --attach and --dump), and as an
// engine that bookpack attaches an image to.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <vector>
#include "packer/book_dump.h"
#include "book/hosted/book_container.h"
#include "platform/keys.h"
#include "platform/script/script.h"
#include "programs/bookview.h"
#include "book/book_image.h"

namespace {

void require(bool holds, const char* what)
{
    if (holds) return;
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
}

// A line decodes the same wherever it stands: by its bytes up to its end,
// whether it is a book or a menu line, and the two header fields that
// change how bytes read. None when its end is not in its block: a fault of
// the image's check, for the walk to show.
std::optional<size_t> line_key(const platform::StoredBook& book, int block, uint16_t n)
{
    const BookHeader& h = *book.header;
    if (static_cast<size_t>(block) >= book.blocks.size()) return std::nullopt;
    const std::vector<uint8_t>& bytes = book.blocks[static_cast<size_t>(block)];
    const size_t start = h.line_offset[n];
    if (start >= bytes.size()) return std::nullopt;
    const auto* from = reinterpret_cast<const char*>(bytes.data() + start);
    const auto* end = static_cast<const char*>(std::memchr(from, end_of_line, bytes.size() - start));
    if (end == nullptr) return std::nullopt;
    const size_t fields = size_t{h.hidden_char} | size_t{h.phrases_packed != 0} << 8 | size_t{n > h.line_count} << 9;
    return std::hash<std::string_view>{}(std::string_view(from, static_cast<size_t>(end - from))) ^
           fields * 0x9E3779B97F4A7C15u;
}

// The dump and the display's text walk every line element by element, as
// the page display does; a line already walked in an earlier input is not
// walked again, so that a large image costs what its new lines do. The
// lines go through the blocks in order, each block ending at its last line.
void walk_lines(const platform::StoredBook& book)
{
    static std::unordered_set<size_t> walked;
    if (walked.size() > 4000000) walked.clear();
    dump_header(platform::parts_of(book));
    const BookHeader& h = *book.header;
    const uint32_t all = uint32_t{h.line_count} + h.text_menu_line_count;
    int block = 0;
    for (uint32_t n = 1; n <= all; ++n) {
        const auto line = static_cast<uint16_t>(n);
        while (block < h.block_count - 1 && h.block_last_line[block] < n) ++block;
        const std::optional<size_t> key = line_key(book, block, line);
        if (key && !walked.insert(*key).second) continue;
        dump_line(line);
        line_text(line, true);
    }
}

uint16_t key(char ch)
{
    const auto c = static_cast<uint8_t>(ch);
    return static_cast<uint16_t>(platform::scan_code_for(c) << 8 | c);
}

// Every page and scroll key, the section keys, the mark, a search, the
// info window, the help message, the colour step and the section menu
// (reached by M, F10 or Esc when the book has sections): whatever each does
// in this book. Nothing that writes a file or starts a program.
void read_book(const platform::StoredBook& book, size_t size)
{
    namespace k = platform::keys;
    static const script::DisplayProfile profiles[] = {script::vga(), script::ega(false), script::vga(true, 50)};
    script::reset(profiles[size % 3]);
    attach_book(platform::parts_of(book));
    const uint16_t keys[] = {
        k::enter, k::end, k::home, k::pgdn, k::pgdn, k::up, k::down, k::space, k::tab, k::right,
        k::ctrl_right, k::ctrl_right, k::left, k::ctrl_left, k::shift_tab, key('+'), key('+'), key('-'),
        key('b'), k::end, key('s'), k::home, 0x1F13, 0x2E00, key('f'), key('e'), k::enter, k::enter,
        key('r'), k::enter, key('i'), key('x'), key('h'), key('x'), key('m'), k::down, k::right, k::end,
        k::enter, k::f(10), key('c'), k::esc, k::esc, key('n'), key('c'), k::ctrl_pgdn, k::pgup, key('q')};
    for (uint16_t k : keys) script::push_key(k);
    script::run([] { bookview_main(); });
}

void check_image(const uint8_t* data, size_t size)
{
    platform::StoredBook book;
    if (!platform::read_image(data, size, book).empty()) return;
    walk_lines(book);
    read_book(book, size);
}

// An image attached to any file: it is found again whole, whatever the
// file's ELF tables say.
void check_attaching(const std::vector<uint8_t>& engine)
{
    static const std::vector<uint8_t> image(64, 0xA5);
    const std::vector<uint8_t> book = platform::attach_image(engine, image);
    const platform::AttachedImage found = platform::find_attached(book);
    require(found.state == platform::Attached::present && found.image_size == image.size() &&
                std::equal(image.begin(), image.end(), book.begin() + static_cast<long>(found.image_start)),
            "an attached image is not found again");
}

} // namespace

// The viewer looks for its help file along the PATH at every start: the
// fuzzer's own PATH would cost a search of real folders each time.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    unsetenv("PATH");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> file(data, data + size);
    check_attaching(file);
    const platform::AttachedImage found = platform::find_attached(file);
    if (found.state == platform::Attached::present) {
        require(found.image_start + found.image_size + platform::trailer_size <= size,
                "the attached image's place does not add up");
        check_image(file.data() + found.image_start, found.image_size);
    }
    check_image(data, size);
    return 0;
}
