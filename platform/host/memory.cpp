// The window heap. It counts the bytes it has handed out, and tests may give
// it a limit, as a DOS heap has one.
#include <cstdlib>
#include "platform/host/heap_budget.h"
#include "platform/memory.h"

namespace platform {

namespace {
uint32_t in_use = 0;
uint32_t limit = heap_unlimited;
} // namespace

void* heap_alloc(uint16_t size)
{
    if (in_use + size > limit) return nullptr;
    void* block = std::malloc(size);
    if (block != nullptr) in_use += size;
    return block;
}

void heap_free(void* block, uint16_t size)
{
    std::free(block);
    in_use -= size;
}

uint32_t heap_bytes_in_use() { return in_use; }
void set_heap_limit(uint32_t bytes) { limit = bytes; }

} // namespace platform
