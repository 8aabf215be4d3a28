// The arena's record, which the tests' hooks also reach; the window heap
// lives inside the arena above its claimed blocks.
#pragma once
#include <cstdint>
#include "platform/shared/heap_parts.h"

namespace platform {

struct Arena {
    bool tried;          // the mapping has been asked for
    uint8_t* base;       // nullptr when it could not be had
    uint32_t claimed;    // bytes of claimed blocks, from base
};
extern Arena arena;

} // namespace platform
