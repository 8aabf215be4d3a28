// For tests only: what the host's window heap has handed out and not yet
// freed (by the sizes heap_free was given), and a limit beyond which
// heap_alloc fails.
#pragma once
#include <cstdint>
#include "platform/posix/arena_parts.h"

namespace platform {

uint32_t heap_bytes_in_use();
void set_heap_limit(uint32_t bytes);   // heap_unlimited: no limit

} // namespace platform
