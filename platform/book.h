// The book image a program carries: its header and its text blocks.
#pragma once
#include <cstdint>
#include "book/book_header.h"

#ifdef BOOKVIEW_DOS
#include "platform/dos/far_block.h"
#else
namespace platform {
// A text block: where its bytes lie, and the one way to read them.
using BlockRef = const uint8_t*;
inline uint8_t block_read(BlockRef block, uint16_t pos) { return block[pos]; }
// count bytes of the block from pos, into near memory.
inline void block_copy(BlockRef block, uint16_t pos, uint8_t* to, uint16_t count)
{
    for (uint16_t i = 0; i < count; ++i) to[i] = block[pos + i];
}
} // namespace platform
#endif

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
