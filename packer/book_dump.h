// A book image as readable text: the header's fields, the blocks, the
// sections and every line's decoded text with its codes made visible.
#pragma once
#include <string>
#include "platform/book.h"

// Attaches the image to the engine's reader to walk its lines.
std::string dump_book(const platform::BookParts& parts);
