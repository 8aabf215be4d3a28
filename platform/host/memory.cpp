// The window heap.
#include <cstdlib>
#include "platform/memory.h"

namespace platform {

void* heap_alloc(uint16_t size) { return std::malloc(size); }
void heap_free(void* block, uint16_t) { std::free(block); }

} // namespace platform
