// What the host's window heap tells tests: the bytes handed out and not yet
// freed (by the sizes heap_free was given), and an optional limit.
#pragma once
#include <cstdint>

namespace platform {

constexpr uint32_t heap_unlimited = 0xFFFFFFFF;

uint32_t heap_bytes_in_use();
void set_heap_limit(uint32_t bytes);   // heap_alloc fails beyond it

} // namespace platform
