// A text block on DOS: it lies outside the data segment and is read through
// this one far accessor. A checked build stops at any read past the block.
#pragma once
#include <cstdint>
#include "platform/dos/far.h"

namespace platform {

struct BlockRef {
    uint16_t offset;
    uint16_t segment;
    uint16_t size;
};

#ifdef BOOKVIEW_DOS_CHECKED
[[noreturn]] void block_read_fault(uint16_t pos);
#endif

inline uint8_t block_read(BlockRef block, uint16_t pos)
{
#ifdef BOOKVIEW_DOS_CHECKED
    if (pos >= block.size) block_read_fault(pos);
#endif
    return dos::peek(block.segment, static_cast<uint16_t>(block.offset + pos));
}

} // namespace platform
