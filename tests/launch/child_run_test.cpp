// Running a launch line's program: real child programs found along PATH,
// their arguments, the messages when a program cannot run, -P and -S, the
// swap-out through the slots, and the screen and page afterwards.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include "platform/host.h"
#include "platform/keys.h"
#include "platform/pc/model.h"
#include "tests/launch/launch_fixture.h"
#include "viewer/engine/view_state.h"
#include "viewer/launch/swap.h"
#include "viewer/launch/swap_slots.h"

namespace {

using namespace platform::keys;

constexpr int launch_line_number = 30;   // on the second page (after PgDn)

TestBook book_with(const std::string& launch_line, int at = launch_line_number)
{
    TestBook book;
    for (int i = 1; i <= 60; ++i) book.lines.push_back("Line " + std::to_string(i));
    book.lines[at - 1] = launch_line + "Start it";
    return book;
}

// Every row blank but the given ones.
std::vector<std::string> screen_of(int rows, const std::vector<std::pair<int, std::string>>& shown)
{
    std::vector<std::string> screen(rows, std::string(80, ' '));
    for (const auto& [row, text] : shown) screen[row - 1] = text;
    return screen;
}

std::vector<std::string> screen_rows(int rows)
{
    std::vector<std::string> screen;
    for (int row = 1; row <= rows; ++row) screen.push_back(script::row_text(row));
    return screen;
}

// The attributes of a row with text centred in yellow on black.
std::string centred_attrs(const std::string& text)
{
    std::string attrs(80, 0x07);
    attrs.replace((80 - text.size()) / 2, text.size(), text.size(), 0x0E);
    return attrs;
}

class ChildRun : public LaunchTest {
protected:
    void SetUp() override
    {
        LaunchTest::SetUp();
        recording_program("lxshow");
    }

    std::string page_after_pgdn(const LaunchRun& how = {})
    {
        EXPECT_EQ(run(book_with("[X:lxshow]"), {pgdn}, how), -1);
        return script::screen_text();
    }
};

TEST_F(ChildRun, AProgramInPathRunsWithItsArgumentsAndTheSamePageComesBack)
{
    const std::string page = page_after_pgdn();
    const TestBook book = book_with("[X:lxshow one Two  three]");
    ASSERT_EQ(run(book, {pgdn, key('X')}), -1);
    EXPECT_EQ(output_lines("lxshow.out"), (std::vector<std::string>{bin + "/lxshow", "one", "Two", "three"}));
    EXPECT_EQ(script::terminal_releases(), 1u);
    // The child's exit status (3) is no failure: the key prompt follows.
    const std::string prompt = "Press any key to return to text viewer";
    EXPECT_EQ(screen_rows(25), screen_of(25, {{1, row_of("Executing LXSHOW")}, {25, centred_row(prompt)}}));
    EXPECT_EQ(attrs_of(25), centred_attrs(prompt));

    ASSERT_EQ(run(book, {pgdn, key('X'), key(' ')}), -1);
    EXPECT_EQ(script::screen_text(), page);
    EXPECT_EQ(view.top_line, 23);
}

TEST_F(ChildRun, NoPauseComesBackAtOnce)
{
    const std::string page = page_after_pgdn();
    ASSERT_EQ(run(book_with("[X -P:lxshow]"), {pgdn, key('X')}), -1);
    EXPECT_EQ(output_lines("lxshow.out"), std::vector<std::string>{bin + "/lxshow"});
    EXPECT_EQ(script::screen_text(), page);
}

uint16_t not_enough_memory(Text, Text) { return platform::dos_no_memory; }

TEST_F(ChildRun, AProgramThatCannotRunIsReported)
{
    program(bin, "lxjunk", "", 0755);
    std::FILE* junk = std::fopen((bin + "/lxjunk").c_str(), "w");
    std::fputs("not a program\n", junk);
    std::fclose(junk);
    program(bin, "lxnoexec", "echo ran > ran.out\n", 0644);
    struct Case {
        const char* line;
        std::vector<std::string> message;   // from row 10
        bool memory_fails = false;
    } cases[] = {
        {"[X:lxmissing]", {"LXMISSING not found.  Press any key."}},
        {"[X -P:lxmissing a b]", {"LXMISSING not found.  Press any key."}},
        {"[X: lxshow]", {" not found.  Press any key."}},
        {"[X:lxnoexec]", {"LXNOEXEC not found.  Press any key."}},
        {"[X:lxjunk]", {"Cannot execute LXJUNK: Exec format error   Press any key."}},
        {"[X -S:lxjunk]", {"Cannot execute LXJUNK: Exec format error   Press any key."}},
        {"[X:lxshow]",
         {"Not enough memory to run program.", "Consider increasing the availability of",
          "either EMS memory or disk space on current drive.", "Press any key."},
         true},
    };
    const std::string page = page_after_pgdn();
    for (const Case& c : cases) {
        LaunchRun how;
        if (c.memory_fails) how.before_viewer = [] { swap_exec_slot = not_enough_memory; };
        ASSERT_EQ(run(book_with(c.line), {pgdn, key('X')}, how), -1) << c.line;
        std::vector<std::pair<int, std::string>> shown;
        for (size_t i = 0; i < c.message.size(); ++i) shown.emplace_back(10 + i, centred_row(c.message[i]));
        EXPECT_EQ(screen_rows(25), screen_of(25, shown)) << c.line;
        for (size_t i = 0; i < c.message.size(); ++i)
            EXPECT_EQ(attrs_of(10 + static_cast<int>(i)), centred_attrs(c.message[i])) << c.line;
        EXPECT_EQ(attrs_of(9), std::string(80, 0x07)) << c.line;

        ASSERT_EQ(run(book_with(c.line), {pgdn, key('X'), key(' ')}, how), -1) << c.line;
        EXPECT_EQ(script::screen_text(), page) << c.line;
    }
    EXPECT_EQ(output("ran.out"), "");
}

// How the child ran, seen from the swap executor's slot.
const char* medium_seen = "resident";

uint16_t recording_exec(Text path, Text arguments)
{
    medium_seen = swap_state.ems_in_use ? "ems" : swap_state.disk_in_use ? "disk" : "none";
    return exec_swapped(path, arguments);
}

TEST_F(ChildRun, SwappedOutUnlessTheLineSaysNoSwapOrNoSwapStorageCanBeHad)
{
    struct Case {
        const char* what;
        const char* line;
        const char* ems_pages;       // nullptr: the default budget
        bool swap_dir_missing;
        const char* medium;
        const char* swap_dir_while_running;
    } cases[] = {
        {"to the swap file", "[X:lxshow]", "0", false, "disk", "lxswap1.$$$\n"},
        {"to expanded memory, no file", "[X:lxshow]", nullptr, false, "ems", ""},
        {"-S: resident", "[X -S:lxshow]", "0", false, "resident", ""},
        {"-s: resident", "[X -s:lxshow]", nullptr, false, "resident", ""},
        {"no storage: resident", "[X:lxshow]", "0", true, "resident", ""},
    };
    for (const Case& c : cases) {
        use_ems_pages(c.ems_pages);
        setenv("TMPDIR", c.swap_dir_missing ? (swap_dir + "/missing").c_str() : swap_dir.c_str(), 1);
        std::remove((work + "/lxshow.out").c_str());
        medium_seen = "resident";
        LaunchRun how;
        how.before_viewer = [] { swap_exec_slot = recording_exec; };
        ASSERT_EQ(run(book_with(c.line), {pgdn, key('X'), key(' ')}, how), -1) << c.what;
        EXPECT_EQ(output_lines("lxshow.out"), std::vector<std::string>{bin + "/lxshow"}) << c.what;
        EXPECT_STREQ(medium_seen, c.medium) << c.what;
        if (!c.swap_dir_missing) {
            EXPECT_EQ(output("lxshow.swap"), c.swap_dir_while_running) << c.what;
        }
        EXPECT_TRUE(std::filesystem::is_empty(swap_dir)) << c.what;
        EXPECT_FALSE(swap_state.ems_in_use || swap_state.disk_in_use) << c.what;
    }
}

TEST_F(ChildRun, TheArgumentStringReachesTheChildCutTo126Characters)
{
    std::string arguments;
    for (int i = 0; i < 20; ++i) arguments += "abcdefghi ";   // 200 characters
    std::vector<std::string> expected{bin + "/lxshow"};
    for (int i = 0; i < 12; ++i) expected.push_back("abcdefghi");
    expected.push_back("abcdef");                            // 12 * 10 + 6 = 126
    for (const char* options : {"", " -S"}) {
        std::remove((work + "/lxshow.out").c_str());
        const std::string line = std::string("[X") + options + ":lxshow " + arguments + "]";
        ASSERT_EQ(run(book_with(line), {pgdn, key('X'), key(' ')}), -1) << line;
        EXPECT_EQ(output_lines("lxshow.out"), expected) << options;
    }
}

// A child that leaves a graphics mode behind, with the result it gives.
uint16_t graphics_child_result = 0;

uint16_t leave_graphics_mode(Text, Text)
{
    platform::Regs r{0x0012, 0, 0, 0};
    platform::bios_video(r);
    return graphics_child_result;
}

TEST_F(ChildRun, TheViewersRowsComeBackAfterAChildThatLeftGraphics)
{
    struct Case {
        const char* what;
        script::DisplayProfile profile;
        uint16_t result;
        int rows;
    } cases[] = {
        {"50 rows", script::vga(true, 50), 0, 50},
        {"50 rows after a failure message", script::vga(true, 50), platform::dos_file_not_found, 50},
        {"43 rows", {platform::Adapter::ega, true, 3, 43, 43}, 0, 43},
        {"25 rows stay 25", script::vga(), 0, 25},
    };
    for (const Case& c : cases) {
        LaunchRun how;
        how.profile = c.profile;
        const TestBook book = book_with("[X -P:lxshow]", 10);
        ASSERT_EQ(run(book, {}, how), -1) << c.what;
        const std::string page = script::screen_text();
        graphics_child_result = c.result;
        how.before_viewer = [] { swap_exec_slot = leave_graphics_mode; };
        std::vector<uint16_t> keys = {key('X')};
        if (c.result != 0) keys.push_back(key(' '));   // for the message
        ASSERT_EQ(run(book, keys, how), -1) << c.what;
        EXPECT_EQ(script::terminal_releases(), 0u) << c.what;   // only the stand-in ran
        EXPECT_EQ(view.screen_rows, c.rows) << c.what;
        EXPECT_EQ(platform::pc().rows, c.rows) << c.what;
        EXPECT_EQ(platform::pc().mode, 3) << c.what;
        EXPECT_EQ(script::screen_text(), page) << c.what;
    }
}

} // namespace
