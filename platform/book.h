// The book image a program carries: its header and its text blocks. Each
// target supplies the block reference type and its accessors
// (platform/block_ref.h in its include/ folder).
#pragma once
#include <cstdint>
#include "book/book_header.h"
#include "platform/block_ref.h"

namespace platform {

struct BookParts {
    BookHeader* header;
    BlockRef blocks[max_blocks];    // block k at blocks[k - 1]
};

// Finds the image attached to this program's own file, checks it once and
// keeps it where the program reaches it (on POSIX, the text blocks mapped
// from the file read-only and the header, which the engine changes, in
// memory of its own). A missing, truncated or damaged image ends
// the program at once with a message on standard error and exit code 1, so
// this is called before the screen is set up.
BookParts attached_book();

} // namespace platform
