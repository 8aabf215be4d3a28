// The window heap's records, which the tests' hooks also reach, and the
// region it lives in, which each target supplies: on POSIX above the
// arena's claimed blocks, on DOS in the data segment.
#pragma once
#include <cstdint>

namespace platform {

struct HeapBlock {
    uint32_t start;   // from the heap's first byte
    uint32_t size;
};

constexpr int max_heap_blocks = 64;
constexpr uint32_t heap_unlimited = 0xFFFFFFFF;

struct Heap {
    HeapBlock blocks[max_heap_blocks];   // in address order
    int count;
    uint32_t in_use;                     // by the sizes asked for
    uint32_t limit_complement;           // ~ the limit heap_alloc fails beyond: zero
                                         // (unlimited) keeps the record out of the
                                         // program file, in its zeroed memory
};
extern Heap heap;

uint8_t* arena_region();     // created on first use; nullptr when it cannot be had
uint32_t arena_claimed();    // bytes of claimed blocks below the heap
uint32_t arena_room();       // bytes above them: the heap's room
bool heap_in_use();
void heap_reset();

} // namespace platform
