// From a book source to a book image: hidden character, section markers,
// phrase packing of text lines, runs of picture lines, blocks.
#pragma once
#include <string>
#include <vector>
#include "packer/book_source.h"
#include "book/hosted/book_container.h"

// The book is packed when errors is empty and no read failed.
struct PackResult : SourceReport {
    platform::StoredBook book;
};

PackResult pack_book(const SourceRead& read);
PackResult pack_book(const std::string& source_text);

// The stored form of one line, ending with byte 13.
std::string stored_line(const SourceLine& line, uint8_t hidden_char);
