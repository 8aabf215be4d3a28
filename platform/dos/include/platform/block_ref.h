// A text block on DOS: it lies outside the data segment, when it is in
// memory at all, and is read through this one far accessor, which first
// has a block that is not in memory read from the book's file. A checked
// build stops at any read past the block.
#pragma once
#include <cstdint>
#include "platform/dos/far.h"

namespace platform {

struct FarBlock {
    uint16_t segment;    // 0 while the block is not in memory
    uint16_t offset;
    uint16_t size;
};
using BlockRef = FarBlock*;

// Reads the block from the book's file into memory; a block that cannot be
// read back whole ends the program with a message.
void load_block(FarBlock* block);

#ifdef BOOKVIEW_DOS_CHECKED
[[noreturn]] void block_read_fault(uint16_t pos);
#endif

[[gnu::always_inline]] inline uint8_t block_read(BlockRef block, uint16_t pos)
{
#ifdef BOOKVIEW_DOS_CHECKED
    if (pos >= block->size) block_read_fault(pos);
#endif
    if (block->segment == 0) load_block(block);
    return dos::peek(block->segment, static_cast<uint16_t>(block->offset + pos));
}

// Words at a time: rep movsw from the block's segment, then the odd byte.
inline void block_copy(BlockRef block, uint16_t pos, uint8_t* to, uint16_t count)
{
#ifdef BOOKVIEW_DOS_CHECKED
    if (count > block->size || pos > block->size - count) block_read_fault(pos);
#endif
    if (block->segment == 0) load_block(block);
    dos::copy_from_far(block->segment, static_cast<uint16_t>(block->offset + pos), to, count);
}

} // namespace platform
