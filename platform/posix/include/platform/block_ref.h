// A text block on POSIX: its bytes in the program's memory.
#pragma once
#include <cstdint>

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
