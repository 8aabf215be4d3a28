// The engine's only heap: the pop-up window stack.
#pragma once
#include <cstdint>

namespace platform {

void* heap_alloc(uint16_t size);            // nullptr when there is no room
void heap_free(void* block, uint16_t size);

} // namespace platform
