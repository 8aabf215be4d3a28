// The hardware cursor through the BIOS and the platform console's cursor.
#include <gtest/gtest.h>
#include "console/cursor.h"
#include "tests/console/console_fixture.h"

namespace {

TEST(Cursor, ShapeGoesToTheBiosAndZeroZeroHides)
{
    struct Case {
        uint8_t start, end;
        uint16_t cx;
    } cases[] = {{0, 0, 0x2000}, {0, 7, 0x0007}, {6, 7, 0x0607}, {12, 13, 0x0C0D}};
    start_console(script::vga());
    for (const Case& c : cases) {
        set_cursor_shape(c.start, c.end);
        EXPECT_EQ(platform::pc().cursor_shape, c.cx) << int(c.start) << "," << int(c.end);
    }
    cursor_on();
    cursor_off();
    EXPECT_EQ(platform::pc().cursor_shape, 0x2000);
}

TEST(Cursor, NormalCursorDependsOnTheTextBuffer)
{
    struct Case {
        const char* name;
        script::DisplayProfile profile;
        uint16_t shape;
    } cases[] = {
        {"mda", script::mono_mda(), 0x0C0D},
        {"ega mono", script::ega(false), 0x0C0D},
        {"cga", script::cga(), 0x0607},
        {"vga", script::vga(), 0x0607},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start_console(c.profile);
        cursor_off();
        cursor_on();
        EXPECT_EQ(platform::pc().cursor_shape, c.shape);
        cursor_off();
        set_normal_cursor();
        EXPECT_EQ(platform::pc().cursor_shape, c.shape);
    }
}

TEST(Cursor, PositionIsAbsoluteAndReadBackWithItsShape)
{
    start_console(script::vga());
    platform::con_window(10, 5, 30, 10);   // the BIOS cursor ignores the console window
    set_cursor_pos(80, 25);
    set_cursor_shape(6, 7);
    uint8_t col, row, start, end;
    get_cursor(col, row, start, end);
    EXPECT_EQ(col, 80);
    EXPECT_EQ(row, 25);
    EXPECT_EQ(start, 6);
    EXPECT_EQ(end, 7);
}

// Only the low four bits of each scan line come back: hidden reads as 0, 0.
TEST(Cursor, HiddenCursorReadsAsZeroLines)
{
    start_console(script::vga());
    cursor_off();
    uint8_t col, row, start, end;
    get_cursor(col, row, start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 0);
}

TEST(Cursor, GotoIsRelativeToTheConsoleWindowAndIgnoresPositionsOutside)
{
    start_console(script::vga());
    platform::con_window(11, 6, 30, 10);
    goto_xy(3, 2);
    EXPECT_EQ(where_x(), 3);
    EXPECT_EQ(where_y(), 2);
    EXPECT_EQ(platform::pc().cursor_col, 12);
    EXPECT_EQ(platform::pc().cursor_row, 6);
    goto_xy(21, 1);
    goto_xy(1, 6);
    EXPECT_EQ(where_x(), 3);
    EXPECT_EQ(where_y(), 2);
}

TEST(Cursor, WriteAtUsesTheConsoleOutput)
{
    start_console(script::vga());
    platform::con_set_text_attr(0x2F);
    write_at(5, 3, "hi\a!");
    EXPECT_EQ(chars_of(3, 5, 7), "hi!");
    EXPECT_EQ(script::attr_at(5, 3), 0x2F);
    EXPECT_EQ(platform::pc().bells, 1u);
    EXPECT_EQ(where_x(), 8);
    EXPECT_EQ(where_y(), 3);
}

} // namespace
