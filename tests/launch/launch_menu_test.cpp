// The X key: the launch lines on the screen, the selection bar and its
// wrap-around, the keys that start or cancel, and the page afterwards.
#include <gtest/gtest.h>
#include "platform/keys.h"
#include "tests/launch/launch_fixture.h"

namespace {

using namespace platform::keys;

const char* const menu_prompt = " Select program to execute with arrow keys, Press Enter or X to execute, or Esc ";

// Launch lines on rows 3, 5 and 7 (lines 2, 4, 6), a line on row 6 that is
// not launchable, and one just below the last text row.
TestBook menu_book()
{
    TestBook book;
    book.lines = {"Intro", "[X:lxfirst]Run the first", "Plain", "[X -P:lxsecond]Run the second",
                  "[X no separator]", "[X:lxthird]Run the third"};
    while (book.lines.size() < 23) book.lines.push_back("Line " + std::to_string(book.lines.size() + 1));
    book.lines.push_back("[X:lxbelow]Below the screen");
    book.lines.push_back("Last");
    return book;
}

class LaunchMenu : public LaunchTest {
protected:
    void SetUp() override
    {
        LaunchTest::SetUp();
        for (const char* name : {"lxfirst", "lxsecond", "lxthird", "lxbelow", "lxonly"})
            program(bin, name, std::string("echo ") + name + " >> ran.out\n");
    }

    std::string page_without_keys(const TestBook& book)
    {
        EXPECT_EQ(run(book, {}), -1);
        return script::screen_text();
    }

    // The text rows that show the bar.
    std::vector<int> bar_rows(uint8_t bar_attr)
    {
        std::vector<int> rows;
        for (int row = 2; row <= 24; ++row)
            if (attrs_of(row) == std::string(80, static_cast<char>(bar_attr))) rows.push_back(row);
        return rows;
    }
};

TEST_F(LaunchMenu, TwoOrMoreLaunchLinesShowThePromptAndTheBarOnTheFirst)
{
    struct Case {
        const char* display;
        script::DisplayProfile profile;
        uint8_t prompt_attr;
        uint8_t bar_attr;
    } cases[] = {
        {"colour", script::vga(), 0x4E, 0x30},
        {"monochrome", script::mono_mda(), 0x70, 0x70},
    };
    for (const Case& c : cases) {
        LaunchRun how;
        how.profile = c.profile;
        ASSERT_EQ(run(menu_book(), {}, how), -1);
        const std::string row3 = script::row_text(3);
        ASSERT_EQ(run(menu_book(), {key('X')}, how), -1) << c.display;
        EXPECT_EQ(script::row_text(25), menu_prompt) << c.display;
        EXPECT_EQ(attrs_of(25), std::string(80, static_cast<char>(c.prompt_attr))) << c.display;
        EXPECT_EQ(bar_rows(c.bar_attr), std::vector<int>{3}) << c.display;
        EXPECT_EQ(script::row_text(3), row3) << c.display;   // the bar keeps the characters
        EXPECT_EQ(output("ran.out"), "") << c.display;
    }
}

TEST_F(LaunchMenu, TheBarMovesOverLaunchLinesOnlyAndWrapsAround)
{
    struct Case {
        const char* what;
        std::vector<uint16_t> keys;
        int bar_row;
    } cases[] = {
        {"Down", {down}, 5},
        {"Right", {right}, 5},
        {"Down over the line that is not launchable", {down, down}, 7},
        {"Down from the last wraps to the first", {down, down, down}, 3},
        {"Up from the first wraps to the last", {up}, 7},
        {"Left", {left}, 7},
        {"Up after Down", {down, up}, 3},
        {"the wheel moves one line a notch", {wheel_down, wheel_down, wheel_up}, 5},
        {"other keys are ignored", {key('a'), f(1), key(' '), home}, 3},
    };
    for (const Case& c : cases) {
        std::vector<uint16_t> keys = {key('X')};
        keys.insert(keys.end(), c.keys.begin(), c.keys.end());
        ASSERT_EQ(run(menu_book(), keys), -1) << c.what;
        EXPECT_EQ(bar_rows(0x30), std::vector<int>{c.bar_row}) << c.what;
        EXPECT_EQ(attrs_of(6), std::string(80, 0x07)) << c.what;   // the bar left no trace
    }
}

TEST_F(LaunchMenu, EnterXOrSmallXStartsTheSelectedLineAndEscStartsNothing)
{
    const std::string page = page_without_keys(menu_book());
    struct Case {
        std::vector<uint16_t> keys;
        const char* ran;
    } cases[] = {
        {{key('X'), enter, key(' ')}, "lxfirst\n"},
        {{key('X'), down, key('X')}, "lxsecond\n"},          // -P: no key wanted afterwards
        {{key('x'), down, down, key('x'), key(' ')}, "lxthird\n"},
        {{key('X'), down, esc}, ""},
    };
    for (const Case& c : cases) {
        std::remove((work + "/ran.out").c_str());
        ASSERT_EQ(run(menu_book(), c.keys), -1) << c.ran;
        EXPECT_EQ(output("ran.out"), c.ran);
        EXPECT_EQ(script::keys_left(), 0u) << c.ran;
        EXPECT_EQ(script::screen_text(), page) << c.ran;   // the page again, without the bar
    }
}

TEST_F(LaunchMenu, ASingleLaunchLineStartsAtOnce)
{
    TestBook book;
    book.lines = {"[X no separator]a", "[X:no bracket", "[x:lxfirst]small x", "[X:lxonly]The only one"};
    while (book.lines.size() < 23) book.lines.push_back("Plain");
    book.lines.push_back("[X:lxbelow]Below the screen");
    ASSERT_EQ(run(book, {key('X')}), -1);
    EXPECT_EQ(output("ran.out"), "lxonly\n");
    EXPECT_EQ(script::row_text(1), row_of("Executing LXONLY"));
    EXPECT_EQ(script::row_text(25), centred_row("Press any key to return to text viewer"));
}

TEST_F(LaunchMenu, NoLaunchLineOnTheScreenOnlyRedraws)
{
    TestBook book = menu_book();
    book.lines[1] = book.lines[3] = book.lines[5] = "Plain";
    const std::string page = page_without_keys(book);
    ASSERT_EQ(run(book, {key('X')}), -1);
    EXPECT_EQ(script::terminal_releases(), 0u);
    EXPECT_EQ(output("ran.out"), "");
    EXPECT_EQ(script::screen_text(), page);
}

} // namespace
