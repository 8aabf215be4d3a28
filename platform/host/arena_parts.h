// How the arena and the window heap inside it share the region.
#pragma once
#include <cstdint>

namespace platform {

uint8_t* arena_region();     // created on first use; nullptr when it cannot be had
uint32_t arena_claimed();    // bytes of claimed blocks below the heap
uint32_t arena_room();       // bytes above them: the heap's room
bool heap_in_use();
void heap_reset();

} // namespace platform
