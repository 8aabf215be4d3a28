// A fresh machine, arena and expanded memory between test cases.
#include <sys/mman.h>
#include "platform/arena.h"
#include "platform/posix/arena_parts.h"
#include "platform/posix/ems_parts.h"
#include "platform/script/script.h"
#include "tests/hooks/swap_testing.h"

namespace platform {

void machine_reset(const DisplayProfile& profile)
{
    script::reset(profile);
    arena_reset();
}

void arena_reset()
{
    heap_reset();
    arena.claimed = 0;
    damage_swap_after_child(SwapDamage::none);
    if (arena_region() == nullptr) return;
    mprotect(arena.base, arena_capacity, PROT_READ | PROT_WRITE);
    madvise(arena.base, arena_capacity, MADV_DONTNEED);
}

void ems_reset()
{
    for (uint16_t h = 1; h < ems_max_handles; ++h) ems_free(h);   // a free handle: refused
    ems.started = false;
}

} // namespace platform
