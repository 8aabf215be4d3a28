// A book image as readable text: the header's fields, the blocks, the
// sections and every line's decoded text with its codes made visible.
#pragma once
#include <string>
#include "platform/book.h"

// Attaches the image to the engine's reader to walk its lines: the header
// part, then every line.
std::string dump_book(const platform::BookParts& parts);
// The header part: the header's fields, the blocks and the sections.
std::string dump_header(const platform::BookParts& parts);
// One line of the attached image (book lines, then the text menu's).
std::string dump_line(uint16_t line);
