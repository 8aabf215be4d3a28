// The launch line syntax: options, the separator, the command split into
// program name and argument string, and the lines that are not launchable.
#include <gtest/gtest.h>
#include <string>
#include "tests/support/book_builder.h"
#include "viewer/launch/launch_lines.h"

namespace {

Text text_of(const std::string& s)
{
    return Text(reinterpret_cast<const uint8_t*>(s.data()), static_cast<uint8_t>(s.size()));
}

std::string string_of(const String255& s)
{
    return std::string(reinterpret_cast<const char*>(s.chars), s.length());
}

struct ParseCase {
    const char* line;
    const char* program_name;
    const char* arguments;
    bool no_pause;
    bool no_swap;
};

TEST(LaunchLine, ParsesOptionsNameAndArguments)
{
    const ParseCase cases[] = {
        {"[X -P -S:edit  notes.txt]Edit the notes", "EDIT", "notes.txt", true, true},
        {"[X:calc]Calculator", "CALC", "", false, false},
        {"[X -s:prog]", "PROG", "", false, true},
        {"[X-p:prog]", "PROG", "", true, false},
        {"[X -Q -P:prog]", "PROG", "", true, false},          // another letter is skipped
        {"[X -Q -R -P:prog]", "PROG", "", false, false},      // only two options are read
        {"[X:prog a B c]", "PROG", "a B c", false, false},    // the arguments keep their case
        {"[X:c:\\tools\\Ed.exe x]", "C:\\TOOLS\\ED.EXE", "x", false, false},
        {"[X:prog   ]", "PROG", "", false, false},
        {"[X: prog]", "", "prog", false, false},              // a blank first: no name
        {"[X:]]seen", "]", "", false, false},                 // the first character is the command's
        {"[X junk:prog]", "PROG", "", false, false},          // anything up to the ":" is skipped
        {"[X:prog]x]y", "PROG", "", false, false},
    };
    for (const ParseCase& c : cases) {
        LaunchRequest r;
        ASSERT_TRUE(parse_launch_line(text_of(c.line), r)) << c.line;
        EXPECT_EQ(string_of(r.program_name), c.program_name) << c.line;
        EXPECT_EQ(string_of(r.arguments), c.arguments) << c.line;
        EXPECT_EQ(r.no_pause, c.no_pause) << c.line;
        EXPECT_EQ(r.no_swap, c.no_swap) << c.line;
    }
}

TEST(LaunchLine, FlagsAreSetAfreshForEveryLine)
{
    LaunchRequest r;
    ASSERT_TRUE(parse_launch_line(text_of("[X -P -S:a b]"), r));
    ASSERT_TRUE(parse_launch_line(text_of("[X:c]"), r));
    EXPECT_FALSE(r.no_pause);
    EXPECT_FALSE(r.no_swap);
    EXPECT_EQ(string_of(r.arguments), "");
}

TEST(LaunchLine, ALineWithoutTheSeparatorOrTheClosingBracketIsNotLaunchable)
{
    for (const char* line : {"[X", "[X -", "[X -P", "[X prog]", "[X:", "[X:p", "[X:prog", "[X -S:prog a b"}) {
        LaunchRequest r;
        EXPECT_FALSE(parse_launch_line(text_of(line), r)) << line;
    }
    // No scan runs past the end of the text: the "]" just beyond it is not seen.
    const std::string stored = "[X:prog]";
    LaunchRequest r;
    EXPECT_FALSE(parse_launch_line(text_of(stored).first(7), r));
    EXPECT_FALSE(parse_launch_line(text_of(stored).first(2), r));
}

TEST(LaunchLine, WhichBookLinesAreLaunchLines)
{
    TestBook book;
    book.lines = {
        "[X:calc]Calculator",
        "[x:calc]small x",
        " [X:calc]not at the start",
        "[X no separator]",
        "[X:no bracket",
        std::string("\0[\1X\1:\1a\1]\1", 11),          // a picture line showing "[X:a]"
        "[X -P -S:edit  notes.txt]Edit the notes",
        "Plain text",
    };
    attach_test_book(book);
    const bool expected[] = {true, false, false, false, false, false, true, false};
    for (uint16_t line = 1; line <= 8; ++line)
        EXPECT_EQ(is_launch_line(line), expected[line - 1]) << "line " << line;
    EXPECT_FALSE(is_launch_line(0));
    EXPECT_FALSE(is_launch_line(9));
}

} // namespace
