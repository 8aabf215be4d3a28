// Expanded memory from anonymous shared memory: the page budget, the
// allocation errors, and pages that keep their bytes through the frame.
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include "platform/arena.h"
#include "platform/ems.h"
#include "tests/hooks/swap_testing.h"

using namespace platform;

namespace {

class Ems : public ::testing::Test {
protected:
    void TearDown() override { budget(nullptr); }
    static void budget(const char* pages)
    {
        if (pages) setenv("BOOKVIEW_EMS_PAGES", pages, 1);
        else unsetenv("BOOKVIEW_EMS_PAGES");
        ems_reset();
    }
};

TEST_F(Ems, ThePageBudgetComesFromTheEnvironment)
{
    constexpr uint16_t whole_arena = arena_capacity / ems_page_bytes;
    struct Case {
        const char* setting;
        uint16_t pages;
    } cases[] = {
        {nullptr, whole_arena}, {"", whole_arena}, {"many", whole_arena},
        {"12", 12}, {"0", 0}, {"99999", 2048},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "unset");
        budget(c.setting);
        EXPECT_EQ(ems_present(), c.pages > 0);
        EXPECT_EQ(ems_free_pages(), c.pages);
        EXPECT_EQ(ems_page_frame() != nullptr, c.pages > 0);
        uint16_t handle = 0;
        EXPECT_EQ(ems_allocate(1, &handle), c.pages > 0 ? ems_ok : ems_failure);
    }
}

TEST_F(Ems, AllocationStaysWithinTheBudgetAndFreeingGivesPagesBack)
{
    budget("10");
    uint16_t a = 0, b = 0;
    EXPECT_EQ(ems_allocate(11, &a), ems_too_few_pages);
    EXPECT_EQ(ems_allocate(0, &a), ems_zero_pages);
    ASSERT_EQ(ems_allocate(6, &a), ems_ok);
    EXPECT_EQ(ems_free_pages(), 4);
    EXPECT_EQ(ems_allocate(5, &b), ems_too_few_free);
    ASSERT_EQ(ems_allocate(4, &b), ems_ok);
    EXPECT_NE(a, b);
    EXPECT_EQ(ems_free_pages(), 0);
    EXPECT_EQ(ems_free(a), ems_ok);
    EXPECT_EQ(ems_free(a), ems_bad_handle);
    EXPECT_EQ(ems_free_pages(), 6);
    EXPECT_EQ(ems_free(b), ems_ok);
    EXPECT_EQ(ems_free_pages(), 10);
}

TEST_F(Ems, EachLogicalPageKeepsItsBytesThroughTheFrame)
{
    budget("8");
    uint16_t h = 0;
    ASSERT_EQ(ems_allocate(3, &h), ems_ok);
    uint8_t* frame = ems_page_frame();
    ASSERT_NE(frame, nullptr);
    for (uint16_t page = 0; page < 3; ++page) {
        ASSERT_EQ(ems_map_page(h, page, 0), ems_ok);
        std::memset(frame, 'a' + page, ems_page_bytes);
    }
    ASSERT_EQ(ems_map_page(h, 2, 3), ems_ok);
    ASSERT_EQ(ems_map_page(h, 0, 1), ems_ok);
    EXPECT_EQ(frame[3 * ems_page_bytes + 100], 'c');
    EXPECT_EQ(frame[1 * ems_page_bytes + ems_page_bytes - 1], 'a');
    EXPECT_EQ(frame[0], 'c');                // physical page 0 still shows page 2

    EXPECT_EQ(ems_map_page(h, 3, 0), ems_bad_logical_page);
    EXPECT_EQ(ems_map_page(h, 0, 4), ems_bad_physical_page);
    EXPECT_EQ(ems_map_page(h + 1, 0, 0), ems_bad_handle);

    ASSERT_EQ(ems_save_map(h), ems_ok);
    EXPECT_EQ(ems_save_map(h), ems_map_already_saved);
    ASSERT_EQ(ems_map_page(h, 1, 1), ems_ok);
    ASSERT_EQ(ems_map_page(h, ems_unmap, 3), ems_ok);
    EXPECT_EQ(frame[ems_page_bytes], 'b');
    ASSERT_EQ(ems_restore_map(h), ems_ok);
    EXPECT_EQ(frame[ems_page_bytes], 'a');
    EXPECT_EQ(frame[3 * ems_page_bytes], 'c');
    EXPECT_EQ(ems_restore_map(h), ems_no_saved_map);
    EXPECT_EQ(ems_free(h), ems_ok);
}

} // namespace
