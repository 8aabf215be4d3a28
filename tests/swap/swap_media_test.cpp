// Where the viewer goes while a child runs: expanded memory when it is
// allowed and has room, else a private swap file that exists only while the
// child runs; either way the arena comes back unchanged.
#include <cstdio>
#include "tests/swap/swap_fixture.h"

namespace {

TEST_F(SwapTest, ExpandedMemoryTakesTheViewerAndNoFileIsCreated)
{
    const std::string program = child("child.sh", "ls -A \"$TMPDIR\" > listing.out\necho ran > ran.out\n");
    const uint16_t pages = platform::ems_free_pages();
    const SwapName name = choose_swap_file();
    ASSERT_TRUE(prepare_swap(platform::heap_top(), name));
    EXPECT_TRUE(swap_state.ems_in_use);
    EXPECT_EQ(swap_state.swap_size, region_size());
    EXPECT_EQ(platform::ems_free_pages(), pages - (region_size() + 16383) / 16384);

    EXPECT_EQ(exec_swapped(text_of(program), text_of("")), 0);
    EXPECT_EQ(output("ran.out"), "ran\n");
    EXPECT_EQ(output("listing.out"), "");
    EXPECT_TRUE(arena_unchanged());
    EXPECT_EQ(script::terminal_releases(), 1u);

    release_swap();
    EXPECT_FALSE(swap_state.ems_in_use);
    EXPECT_EQ(platform::ems_free_pages(), pages);
    EXPECT_TRUE(swap_dir_entries().empty());
}

// With no expanded memory, with too little of it, or with its use not
// allowed, the swap file holds the viewer: new, the user's alone, held by
// this viewer while the child runs, and gone afterwards.
TEST_F(SwapTest, WithoutRoomInExpandedMemoryTheSwapFileHoldsTheViewer)
{
    struct Case {
        const char* why;
        const char* ems_pages;
        bool allowed;
    } cases[] = {
        {"no expanded memory", "0", true},
        {"too few pages", "2", true},
        {"expanded memory not allowed", nullptr, false},
    };
    const std::string program = child("child.sh",
        "f=\"$TMPDIR\"/'" + swap_file_1 + "'\n"
        "stat -c '%a %F %s' \"$f\" > seen.out\n"
        "flock -n \"$f\" true && echo free >> seen.out || echo held >> seen.out\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        use_ems_pages(c.ems_pages);
        ems_allowed = c.allowed;
        std::filesystem::remove(work + "/seen.out");

        EXPECT_EQ(run_swapped(program), 0);
        EXPECT_EQ(output("seen.out"), "600 regular file " + std::to_string(region_size()) + "\nheld\n");
        EXPECT_TRUE(arena_unchanged());
        EXPECT_TRUE(swap_dir_entries().empty());
        EXPECT_FALSE(swap_state.disk_in_use);
    }
}

// The resident kilobytes of the mapping that holds address, from a copy of
// /proc/<pid>/smaps; -1 when no mapping holds it.
long resident_kb_at(const std::string& smaps, const void* address)
{
    const auto at = reinterpret_cast<uintptr_t>(address);
    std::istringstream in(smaps);
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        uintptr_t from = 0, to = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx ", &from, &to) == 2) inside = from <= at && at < to;
        long kb = 0;
        if (inside && std::sscanf(line.c_str(), "Rss: %ld kB", &kb) == 1) return kb;
    }
    return -1;
}

// The child gets the memory: the arena's pages are given back while it runs.
TEST_F(SwapTest, TheArenaIsGivenBackWhileTheChildRuns)
{
    const std::string program = child("child.sh", "cat /proc/$PPID/smaps > smaps.out\n");
    std::ostringstream own;
    own << std::ifstream("/proc/self/smaps").rdbuf();
    EXPECT_GT(resident_kb_at(own.str(), platform::arena_base()), 0);
    for (const char* pages : {static_cast<const char*>(nullptr), "0"}) {
        SCOPED_TRACE(pages ? "swap file" : "expanded memory");
        use_ems_pages(pages);
        EXPECT_EQ(run_swapped(program), 0);
        EXPECT_EQ(resident_kb_at(output("smaps.out"), platform::arena_base()), 0);
        EXPECT_TRUE(arena_unchanged());
    }
}

} // namespace
