// The PC screen's text as plain lines for the shell's screen: which rows,
// how each is written, and when the shell view gives way to the program's
// own screen.
#include "platform/terminal/shell_lines.h"
#include <gtest/gtest.h>
#include <cstring>

using namespace platform::terminal;

namespace {

constexpr int rows = 25;

struct Screen {
    uint8_t video[most_screen_rows * platform::screen_columns * 2];
    Screen()
    {
        for (size_t i = 0; i < sizeof video; i += 2) {
            video[i] = ' ';
            video[i + 1] = 7;
        }
    }
    void put(int row, int col, const char* text)
    {
        for (size_t i = 0; i < std::strlen(text); ++i)
            video[(row * platform::screen_columns + col + static_cast<int>(i)) * 2] = static_cast<uint8_t>(text[i]);
    }
};

TEST(WrittenLines, RowsToTheCursorTrimmedAsGlyphsWithCrLf)
{
    Screen s;
    s.put(0, 0, "Executing DATE");
    s.put(2, 3, "a\x1b[2J\x07 b");
    s.video[(2 * platform::screen_columns + 20) * 2] = 0;   // a trailing zero byte is blank too
    s.put(3, 0, "past the cursor");
    struct Case { int row, col; const char* lines; };
    const Case cases[] = {
        {1, 0, "Executing DATE\r\n"},
        {0, 5, "Executing DATE\r\n"},
        {2, 1, "Executing DATE\r\n\r\n   a\u2190[2J\u2022 b\r\n"},
        {0, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(written_lines(s.video, c.row, c.col), c.lines) << c.row << "," << c.col;
}

TEST(WrittenLines, NothingWhenEveryWrittenRowIsBlank)
{
    Screen s;
    s.put(20, 0, "below the cursor");
    EXPECT_EQ(written_lines(s.video, 12, 40), "");
}

TEST(WrittenLines, BlankBelowCursorLooksOnlyUnderTheCursorRow)
{
    Screen s;
    s.put(0, 0, "Executing DATE");
    s.put(1, 0, "x");
    EXPECT_TRUE(blank_below_cursor(s.video, rows, 1));
    EXPECT_FALSE(blank_below_cursor(s.video, rows, 0));
    s.put(24, 79, "y");
    EXPECT_FALSE(blank_below_cursor(s.video, rows, 1));
}

struct ShellView : ::testing::Test {
    Screen s;
    ScreenSnapshot snapshot;
    std::string out;
    void SetUp() override
    {
        s.put(0, 0, "Executing DATE");
        take_snapshot(snapshot, s.video, rows);
    }
};

TEST_F(ShellView, ChangedRowsBecomeLinesOnce)
{
    s.put(24, 21, "Press any key to return to text viewer");
    s.put(10, 20, "Cannot execute X   Press any key.");
    ASSERT_TRUE(lines_since_snapshot(snapshot, s.video, rows, out));
    EXPECT_EQ(out, std::string(20, ' ') + "Cannot execute X   Press any key.\r\n" + std::string(21, ' ') +
                       "Press any key to return to text viewer\r\n");
    out.clear();
    EXPECT_TRUE(lines_since_snapshot(snapshot, s.video, rows, out));
    EXPECT_EQ(out, "");
}

TEST_F(ShellView, FourRowsAreMessagesARowBlankedIsNoLine)
{
    for (int row = 9; row < 13; ++row) s.put(row, 0, "message");
    ASSERT_TRUE(lines_since_snapshot(snapshot, s.video, rows, out));
    EXPECT_EQ(out, "message\r\nmessage\r\nmessage\r\nmessage\r\n");
    out.clear();
    s.put(9, 0, "       ");
    EXPECT_TRUE(lines_since_snapshot(snapshot, s.video, rows, out));
    EXPECT_EQ(out, "");
}

TEST_F(ShellView, TheProgramsOwnScreenAgainWritesNothing)
{
    struct Case { const char* what; void (*draw)(Screen&); int rows; };
    const Case cases[] = {
        {"top row", [](Screen& t) { t.put(0, 0, "Contents  "); }, rows},
        {"top row blanked", [](Screen& t) { t.put(0, 0, "              "); }, rows},
        {"five rows", [](Screen& t) { for (int row = 5; row < 10; ++row) t.put(row, 0, "menu"); }, rows},
        {"rows", [](Screen&) {}, 50},
    };
    for (const Case& c : cases) {
        Screen t;
        t.put(0, 0, "Executing DATE");
        ScreenSnapshot before;
        take_snapshot(before, t.video, rows);
        c.draw(t);
        out.clear();
        EXPECT_FALSE(lines_since_snapshot(before, t.video, c.rows, out)) << c.what;
        EXPECT_EQ(out, "") << c.what;
    }
}

} // namespace
