// Book images for tests, built in memory from the stored bytes of their
// lines, so that engine tests need no packer.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>
#include "book/book_header.h"
#include "book/hosted/book_container.h"

struct TestBook {
    std::vector<std::string> lines;             // stored bytes of each line, without its 13
    std::vector<std::string> menu_lines;        // text-form menu lines, after the last line
    std::vector<uint16_t> block_last_lines;     // last line of every block but the last
    std::vector<std::pair<std::string, uint16_t>> sections;   // name, first line
    std::function<void(BookHeader&)> settings;  // any other header field
};

// The header starts as a packed book in scheme 1 with light grey text, 126
// as the hidden character and printing and files allowed.
platform::StoredBook build_book(const TestBook& spec);

// Builds the book, keeps it until the next call, and attaches it to the engine.
void attach_test_book(const TestBook& spec);
