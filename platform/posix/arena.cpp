// The arena: one private anonymous mapping, reserved whole at first use and
// filled page by page as it is touched. While a child runs its pages are
// given back and the mapping is closed to every access, so that a stray use
// of swapped-out memory faults instead of reading zeros.
#include <sys/mman.h>
#include "platform/arena.h"
#include "platform/posix/arena_parts.h"

namespace platform {

Arena arena;

namespace {

constexpr uint32_t round_up16(uint32_t n) { return (n + 15u) & ~15u; }

bool make_accessible()
{
    return mprotect(arena.base, arena_capacity, PROT_READ | PROT_WRITE) == 0;
}

} // namespace

uint8_t* arena_region()
{
    if (!arena.tried) {
        arena.tried = true;
        void* p = mmap(nullptr, arena_capacity, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (p != MAP_FAILED) arena.base = static_cast<uint8_t*>(p);
    }
    return arena.base;
}

uint32_t arena_claimed() { return arena.claimed; }
uint32_t arena_room() { return arena_capacity - arena.claimed; }

void* arena_claim(uint32_t size)
{
    if (arena_region() == nullptr || heap_in_use()) return nullptr;
    if (size > arena_capacity - arena.claimed) return nullptr;
    void* block = arena.base + arena.claimed;
    arena.claimed = round_up16(arena.claimed + size);
    return block;
}

uint8_t* arena_base() { return arena_region(); }

// The heap starts above the claimed blocks; its blocks are in address order.
uint8_t* heap_top()
{
    if (arena_region() == nullptr) return nullptr;
    const uint32_t used = heap.count > 0 ? heap.blocks[heap.count - 1].start + heap.blocks[heap.count - 1].size : 0;
    return arena.base + arena.claimed + used;
}

bool arena_release()
{
    if (arena_region() == nullptr) return false;
    if (mprotect(arena.base, arena_capacity, PROT_NONE) != 0) return false;
    if (madvise(arena.base, arena_capacity, MADV_DONTNEED) != 0) {
        make_accessible();
        return false;
    }
    return true;
}

bool arena_reclaim()
{
    if (arena_region() == nullptr) return false;
    return make_accessible();
}

} // namespace platform
