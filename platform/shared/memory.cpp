// The window heap, inside the arena above its claimed blocks. The record of
// which blocks are in use lives outside the arena, so that whatever happens
// to the arena's bytes the heap stays sound. It counts the bytes it has
// handed out and fails beyond a limit, as a DOS heap has one; only tests set
// a limit.
#include "platform/arena.h"
#include "platform/shared/heap_parts.h"
#include "platform/memory.h"

namespace platform {

Heap heap;

namespace {

uint32_t block_end(int i) { return heap.blocks[i].start + heap.blocks[i].size; }
uint8_t* heap_start() { return arena_region() + arena_claimed(); }
uint32_t heap_room() { return arena_room(); }

} // namespace

// First fit: the lowest gap that holds the block, else above the last one.
void* heap_alloc(uint16_t size)
{
    if (arena_region() == nullptr || heap.count == max_heap_blocks) return nullptr;
    if (heap.in_use + size > ~heap.limit_complement) return nullptr;
    const uint32_t need = size == 0 ? 16u : (uint32_t{size} + 15u) & ~15u;
    uint32_t start = 0;
    int at = 0;
    while (at < heap.count && heap.blocks[at].start - start < need) start = block_end(at++);
    if (at == heap.count && heap_room() - start < need) return nullptr;
    for (int i = heap.count; i > at; --i) heap.blocks[i] = heap.blocks[i - 1];
    heap.blocks[at] = {start, need};
    ++heap.count;
    heap.in_use += size;
    return heap_start() + start;
}

void heap_free(void* block, uint16_t size)
{
    const uint8_t* p = static_cast<const uint8_t*>(block);
    for (int i = 0; i < heap.count; ++i) {
        if (heap_start() + heap.blocks[i].start != p) continue;
        for (int j = i + 1; j < heap.count; ++j) heap.blocks[j - 1] = heap.blocks[j];
        --heap.count;
        heap.in_use -= size;
        return;
    }
}

bool heap_in_use() { return heap.count > 0; }
void heap_reset()
{
    heap.count = 0;
    heap.in_use = 0;
}

} // namespace platform
