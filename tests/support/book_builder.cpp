#include "tests/support/book_builder.h"
#include "book/book_image.h"

platform::StoredBook build_book(const TestBook& spec)
{
    platform::StoredBook book = platform::empty_book();
    BookHeader& h = *book.header;
    platform::default_header(h);
    h.hidden_char = 126;
    h.text_menu = spec.menu_lines.empty() ? 0 : 1;
    h.section_count = h.section_start_count = static_cast<uint8_t>(spec.sections.size());
    for (size_t i = 0; i < spec.sections.size(); ++i) {
        h.section_names[i].assign(spec.sections[i].first.c_str());
        h.section_start_line[i] = spec.sections[i].second;
    }
    std::vector<std::string> stored;
    for (const auto& group : {spec.lines, spec.menu_lines})
        for (const std::string& line : group) stored.push_back(line + '\r');
    platform::place_lines(book, stored, static_cast<uint16_t>(spec.lines.size()),
                          spec.block_last_lines);
    if (spec.settings) spec.settings(h);
    return book;
}

void attach_test_book(const TestBook& spec)
{
    static platform::StoredBook kept;
    kept = build_book(spec);
    attach_book(platform::parts_of(kept));
}
