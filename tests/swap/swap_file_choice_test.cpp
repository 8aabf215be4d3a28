// The swap file's name: the first of lxswap1.$$$ .. lxswap9.$$$ in the swap
// directory that no running viewer holds. Stale leftovers of the user's are
// deleted and their names reused; anything else is never touched.
#include <sys/file.h>
#include <fcntl.h>
#include <functional>
#include "tests/swap/swap_fixture.h"

namespace {

class SwapFileChoice : public SwapTest {
protected:
    std::vector<int> held;   // descriptors whose locks stand for live viewers
    void TearDown() override
    {
        for (int fd : held) close(fd);
        SwapTest::TearDown();
    }

    std::string swap_file(char digit) const
    {
        std::string name = swap_file_1;
        name[6] = digit;
        return tmp + "/" + name;
    }
    void put(const std::string& path, const std::string& content) const
    {
        std::ofstream(path) << content;
    }
    // A swap file as a running viewer keeps it: locked.
    void hold(char digit, const std::string& content = "live")
    {
        put(swap_file(digit), content);
        const int fd = open(swap_file(digit).c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_EQ(flock(fd, LOCK_EX), 0);
        held.push_back(fd);
    }
    std::string content(const std::string& path) const
    {
        std::ifstream in(path);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(SwapFileChoice, WhatLiesAtTheFirstNameDecidesTheName)
{
    const std::string elsewhere = work + "/target";
    struct Case {
        const char* what;
        std::function<void()> make;
        char digit;               // the name chosen
        bool first_kept;          // lxswap1.$$$ still there afterwards
        bool needs_root = false;
    } cases[] = {
        {"nothing", [] {}, '1', false},
        {"a leftover nobody holds", [this] { put(swap_file('1'), "stale"); }, '1', false},
        {"a running viewer's file", [this] { hold('1'); }, '2', true},
        {"a symbolic link", [&] { symlink(elsewhere.c_str(), swap_file('1').c_str()); }, '2', true},
        {"a directory", [this] { mkdir(swap_file('1').c_str(), 0700); }, '2', true},
        {"another user's file", [this] {
             put(swap_file('1'), "theirs");
             EXPECT_EQ(chown(swap_file('1').c_str(), 65534, 65534), 0);
         }, '2', true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needs_root && geteuid() != 0) continue;
        for (int fd : held) close(fd);
        held.clear();
        std::filesystem::remove_all(tmp);
        std::filesystem::create_directory(tmp);
        put(elsewhere, "target");
        swap_state.swap_digit = '1';
        c.make();

        EXPECT_EQ(string_of(choose_swap_file()), swap_file(c.digit));
        EXPECT_EQ(std::filesystem::exists(std::filesystem::symlink_status(swap_file('1'))), c.first_kept);
        EXPECT_EQ(content(elsewhere), "target");
    }
}

// The name taken is created new: a held file is never written into, even
// when it appears between the choice and the swap.
TEST_F(SwapFileChoice, TheSwapFileIsAlwaysANewOne)
{
    use_ems_pages("0");
    const SwapName name = choose_swap_file();
    hold('1', "another viewer's");
    EXPECT_FALSE(prepare_swap(platform::heap_top(), name));
    EXPECT_EQ(content(swap_file('1')), "another viewer's");
}

// With every name held there is no name, no file is written, and only
// expanded memory can still take the viewer.
TEST_F(SwapFileChoice, WhenAllNineNamesAreHeldNoFileIsUsed)
{
    for (char digit = '1'; digit <= '9'; ++digit) hold(digit);
    const SwapName none = choose_swap_file();
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(swap_state.swap_digit, '9');

    use_ems_pages("0");
    EXPECT_FALSE(prepare_swap(platform::heap_top(), none));
    use_ems_pages(nullptr);
    EXPECT_TRUE(prepare_swap(platform::heap_top(), none));
    EXPECT_TRUE(swap_state.ems_in_use);
    for (char digit = '1'; digit <= '9'; ++digit) EXPECT_EQ(content(swap_file(digit)), "live");
}

// The digit only grows during a run: once lxswap1.$$$ was held, later
// launches start from lxswap2.$$$ even when the first name is free again.
TEST_F(SwapFileChoice, TheDigitKeepsItsValueForTheRun)
{
    hold('1');
    EXPECT_EQ(string_of(choose_swap_file()), swap_file('2'));
    close(held.back());
    held.pop_back();
    EXPECT_EQ(string_of(choose_swap_file()), swap_file('2'));
}

TEST_F(SwapFileChoice, ADirectoryNameWithNoRoomForTheFileNameGivesNoName)
{
    // A name is the directory, a separator and 11 characters: 80 at most.
    const std::string deep = tmp + "/" + std::string(69 - tmp.size() - 1, 'd');
    std::filesystem::create_directory(deep);
    setenv("TMPDIR", deep.c_str(), 1);
    EXPECT_TRUE(choose_swap_file().empty());
    const std::string fits = deep.substr(0, deep.size() - 1);
    std::filesystem::create_directory(fits);
    setenv("TMPDIR", fits.c_str(), 1);
    EXPECT_EQ(string_of(choose_swap_file()), fits + "/" + swap_file_1);
}

// A viewer started from a swapped-out viewer finds the outer one's file
// held and takes the next name; both files are gone when both have ended.
TEST_F(SwapFileChoice, ANestedViewerTakesTheNextName)
{
    use_ems_pages("0");
    const std::string inner = child("inner.sh", "ls \"$TMPDIR\" > listing.out\n");
    const std::string outer = child("outer.sh",
        std::string("exec '") + SWAP_NESTED_VIEWER + "' '" + work + "/nested.out' '" + inner + "'\n");
    EXPECT_EQ(run_swapped(outer), 0);
    EXPECT_EQ(output("nested.out"), swap_file('2') + " 0\n");
    EXPECT_EQ(output("listing.out"), "lxswap1.$$$\nlxswap2.$$$\n");
    EXPECT_TRUE(arena_unchanged());
    EXPECT_TRUE(swap_dir_entries().empty());
}

} // namespace
