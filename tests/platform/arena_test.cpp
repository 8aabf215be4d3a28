// The working memory arena: claimed blocks at the bottom, the window heap
// above them, and the release that gives the pages back while a child runs.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>
#include "platform/arena.h"
#include "platform/memory.h"
#include "tests/hooks/swap_testing.h"

using namespace platform;

namespace {

size_t resident_pages(const uint8_t* from, size_t bytes)
{
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> flags((bytes + page - 1) / page);
    if (mincore(const_cast<uint8_t*>(from), bytes, flags.data()) != 0) return ~size_t{0};
    size_t n = 0;
    for (unsigned char f : flags) n += f & 1;
    return n;
}

TEST(Arena, TheHeapLiesAboveTheClaimedBlocksAndItsTopFollowsTheHighestBlock)
{
    arena_reset();
    uint8_t* base = arena_base();
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(arena_claim(1000), base);
    uint8_t* heap = base + 1008;            // blocks are whole 16-byte units
    EXPECT_EQ(heap_top(), heap);

    void* a = heap_alloc(100);
    void* b = heap_alloc(8000);
    EXPECT_EQ(a, heap);
    EXPECT_EQ(b, heap + 112);
    EXPECT_EQ(heap_top(), heap + 112 + 8000);
    EXPECT_EQ(arena_claim(16), nullptr);    // no claims once the heap is in use

    heap_free(a, 100);
    EXPECT_EQ(heap_top(), heap + 112 + 8000);
    EXPECT_EQ(heap_alloc(60), a);           // the lowest gap that holds it
    EXPECT_EQ(heap_alloc(60000), heap + 112 + 8000);
    EXPECT_EQ(heap_alloc(60000), heap + 112 + 8000 + 60000);

    heap_free(heap + 112 + 8000 + 60000, 60000);
    heap_free(heap + 112 + 8000, 60000);
    heap_free(b, 8000);
    EXPECT_EQ(heap_top(), heap + 64);
    heap_free(a, 60);
    EXPECT_EQ(heap_top(), heap);

    EXPECT_EQ(arena_claim(arena_capacity), nullptr);
    EXPECT_NE(arena_claim(arena_capacity - 1008), nullptr);
    EXPECT_EQ(heap_alloc(1), nullptr);      // the arena is full
    arena_reset();
}

TEST(Arena, ReleaseGivesEveryPageBackAndReclaimBringsZeroedMemory)
{
    arena_reset();
    constexpr size_t size = 300000;
    auto* block = static_cast<uint8_t*>(arena_claim(size));
    ASSERT_NE(block, nullptr);
    for (size_t i = 0; i < size; ++i) block[i] = static_cast<uint8_t>(i % 251 + 1);
    EXPECT_GE(resident_pages(block, size) * static_cast<size_t>(sysconf(_SC_PAGESIZE)), size);

    ASSERT_TRUE(arena_release());
    EXPECT_EQ(resident_pages(block, size), 0u);
    EXPECT_DEATH(block[0] = 1, "");         // swapped-out memory is out of reach

    ASSERT_TRUE(arena_reclaim());
    size_t nonzero = 0;
    for (size_t i = 0; i < size; ++i) nonzero += block[i] != 0;
    EXPECT_EQ(nonzero, 0u);
    arena_reset();
}

} // namespace
