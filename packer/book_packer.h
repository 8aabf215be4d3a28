// From a book source to a book image: hidden character, section markers,
// phrase packing of text lines, runs of picture lines, blocks.
#pragma once
#include <string>
#include <vector>
#include "packer/book_source.h"
#include "platform/book/book_container.h"

struct PackResult {
    platform::StoredBook book;
    std::vector<SourceError> errors;     // empty when the book was packed
};

PackResult pack_book(const std::string& source_text);

// The stored form of one line, ending with byte 13.
std::string stored_line(const SourceLine& line, uint8_t hidden_char);
