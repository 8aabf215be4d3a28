// What goes wrong around a swap: storage that cannot be reserved, children
// that cannot start, a viewer that cannot be brought back, and the program
// ending while storage is reserved.
#include "platform/exit.h"
#include "tests/swap/swap_fixture.h"

namespace {

TEST_F(SwapTest, PrepareRefusesWhatItCannotSwap)
{
    use_ems_pages("0");
    const std::string missing_dir = tmp + "/missing/" + swap_file_1;
    struct Case {
        const char* why;
        const uint8_t* heap_top;
        std::string name;
    } cases[] = {
        {"nothing to swap", platform::arena_base(), tmp + "/" + swap_file_1},
        {"no name", platform::heap_top(), ""},
        {"a name too long to keep", platform::heap_top(), tmp + "/" + std::string(81 - tmp.size(), 'x')},
        {"a directory that is not there", platform::heap_top(), missing_dir},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_FALSE(prepare_swap(c.heap_top, text_of(c.name)));
        EXPECT_FALSE(swap_state.disk_in_use);
    }
    EXPECT_TRUE(swap_dir_entries().empty());

    ASSERT_TRUE(prepare_swap(platform::heap_top(), choose_swap_file()));
    EXPECT_FALSE(prepare_swap(platform::heap_top(), text_of(tmp + "/second")));   // one at a time
    EXPECT_EQ(swap_dir_entries(), std::vector<std::string>{swap_file_1});
}

// A program that cannot start after the swap-out still leads to a whole
// swap-in: the DOS error comes back and the viewer goes on. A long path
// reaches the system whole.
TEST_F(SwapTest, TheViewerComesBackWhetherOrNotTheChildStarts)
{
    std::filesystem::create_directory(work + "/folder");
    const std::string deep = std::string(90, 'd');
    std::filesystem::create_directory(work + "/" + deep);
    struct Case {
        std::string program;
        uint16_t result;
    } cases[] = {
        {work + "/missing", 2},
        {work + "/folder", 5},
        {child(deep + "/long.sh", "echo ran >> ran.out\n"), 0},
    };
    for (const char* pages : {static_cast<const char*>(nullptr), "0"}) {
        use_ems_pages(pages);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.program);
            EXPECT_EQ(run_swapped(c.program), c.result);
            EXPECT_TRUE(arena_unchanged());
            EXPECT_TRUE(swap_dir_entries().empty());
        }
    }
    EXPECT_EQ(output("ran.out"), "ran\nran\n");
}

TEST_F(SwapTest, AViewerThatCannotBeBroughtBackEndsWithItsCode)
{
    struct Case {
        const char* what;
        const char* ems_pages;
        platform::SwapDamage damage;
        const char* child_does;
        int code;
    } cases[] = {
        {"expanded memory changed", nullptr, platform::SwapDamage::ems_pages, "", 253},
        {"swap file changed", "0", platform::SwapDamage::swap_file, "", 254},
        {"swap file cut short by the child", "0", platform::SwapDamage::none,
         ": > \"$TMPDIR\"/'lxswap1.$$$'\n", 254},
        {"arena lost, expanded memory", nullptr, platform::SwapDamage::arena_lost, "", 255},
        {"arena lost, swap file", "0", platform::SwapDamage::arena_lost, "", 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        script::reset(script::vga());
        swap_start();
        use_ems_pages(c.ems_pages);
        platform::arena_reset();
        fill_arena();
        const std::string program = child("child.sh", std::string(c.child_does) + "echo ran > ran.out\n");
        std::filesystem::remove(work + "/ran.out");
        const uint16_t free_pages = platform::ems_free_pages();

        const int code = script::run([&] {
            ASSERT_TRUE(prepare_swap(platform::heap_top(), choose_swap_file()));
            platform::damage_swap_after_child(c.damage);
            exec_swapped(text_of(program), text_of(""));
            ADD_FAILURE() << "the viewer went on";
        });
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(output("ran.out"), "ran\n");
        // The exit step released the storage.
        EXPECT_FALSE(swap_state.ems_in_use || swap_state.disk_in_use);
        EXPECT_EQ(platform::ems_free_pages(), free_pages);
        EXPECT_TRUE(swap_dir_entries().empty());
    }
}

TEST_F(SwapTest, TheExitStepReleasesStorageReservedAtTheEnd)
{
    for (const char* pages : {static_cast<const char*>(nullptr), "0"}) {
        SCOPED_TRACE(pages ? "swap file" : "expanded memory");
        script::reset(script::vga());
        swap_start();
        use_ems_pages(pages);
        const uint16_t free_pages = platform::ems_free_pages();
        const int code = script::run([&] {
            ASSERT_TRUE(prepare_swap(platform::heap_top(), choose_swap_file()));
            EXPECT_EQ(swap_dir_entries().size(), pages ? 1u : 0u);
            platform::exit_program(0);
        });
        EXPECT_EQ(code, 0);
        EXPECT_FALSE(swap_state.ems_in_use || swap_state.disk_in_use);
        EXPECT_EQ(platform::ems_free_pages(), free_pages);
        EXPECT_TRUE(swap_dir_entries().empty());
    }
}

} // namespace
