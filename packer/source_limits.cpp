// The limits of a book source: what ends the reading early, and the checks
// of the whole source once it is read.
#include "packer/source_reader.h"

namespace {

constexpr size_t max_menu_lines = 50;

// The section menu's room for a name: with 17 to 32 sections two columns
// hold up to 38 characters between the frame's sides; with 33 or more the
// menu cuts names to 22.
void check_section_widths(Reader& r)
{
    const BookHeader& h = r.header();
    const int n = h.section_count;
    if (n < 17) return;
    const int room = n <= 32 ? 38 : 22;
    for (int i = 0; i < n; ++i) {
        const int length = h.section_names[i].len;
        if (length <= room) continue;
        const std::string what = "the section name has " + std::to_string(length) + " characters; with " +
                                 std::to_string(n) + " sections the section menu ";
        r.report.warnings.push_back(
            {r.src.section_pos[i], what + (n <= 32 ? "has room for 38, and the name runs over its frame"
                                                   : "cuts names to 22 characters")});
    }
}

} // namespace

void check_end(Reader& r)
{
    auto& errors = r.report.errors;
    const auto unclosed = [&](SourcePos at, const char* what) {
        errors.push_back({at, std::string(what) + " is not closed by @end"});
    };
    if (r.in_picture) unclosed(r.picture_pos, "@picture");
    if (r.in_menu) unclosed(r.menu_pos, "@menu");
    if (r.src.menu_lines.size() > max_menu_lines)
        errors.push_back({r.src.menu_lines[max_menu_lines].pos,
                          "the text menu has more than 50 lines (a screen holds 50)"});
    if (r.src.lines.empty()) errors.push_back({r.src.end, "the book has no lines"});
    for (size_t i = 0; i < r.src.section_first.size(); ++i)
        if (r.src.section_first[i] >= r.src.lines.size())
            errors.push_back({r.src.section_pos[i], "the section has no lines"});
    check_section_widths(r);
}

// After each source line, the limits that end the reading: the lines a book
// holds, and the number of errors worth reading.
void check_limits(Reader& r)
{
    const size_t lines = r.src.lines.size(), all = lines + r.src.menu_lines.size();
    auto& errors = r.report.errors;
    if (lines > max_lines) {
        errors.push_back({r.src.lines[max_lines].pos,
                          "the book has more than 16800 lines (a marker line before each section counts)"});
        r.stopped = true;
    } else if (all > max_lines) {
        errors.push_back({r.src.menu_lines[max_lines - lines].pos,
                          "the book and its text menu have more than 16800 lines"});
        r.stopped = true;
    } else if (errors.size() >= max_errors) {
        errors.push_back({r.pos(1), "more than " + std::to_string(max_errors) + " errors: reading stops here"});
        r.stopped = true;
    }
}

// A line longer than any sound one ends the reading; the column is the
// character at which it passed the limit.
bool too_long(Reader& r, const std::string& bytes)
{
    if (bytes.size() <= max_source_line) return false;
    int col = 1;
    for (size_t i = 0; i < max_source_line; ++i) col += (static_cast<uint8_t>(bytes[i]) & 0xC0) != 0x80;
    r.report.errors.push_back(
        {{r.line + 1, col}, "the line is longer than " + std::to_string(max_source_line) + " bytes: reading stops here"});
    r.stopped = true;
    return true;
}
