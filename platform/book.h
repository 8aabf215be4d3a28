// The book image a program carries: its header and its text blocks.
#pragma once
#include <cstdint>
#include "common/book_header.h"

namespace platform {

struct BookParts {
    BookHeader* header;
    const uint8_t* blocks[max_blocks];    // block k at blocks[k - 1]
};

// Finds the image attached to this program's own file, checks it once and
// keeps it where the program reaches it (on POSIX, the text blocks mapped
// from the file read-only and the header, which the engine changes, in
// memory of its own). A missing, truncated or damaged image ends
// the program at once with a message on standard error and exit code 1, so
// this is called before the screen is set up.
BookParts attached_book();

} // namespace platform
