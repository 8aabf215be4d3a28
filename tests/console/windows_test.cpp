// Frames, framed areas and pop-up windows with and without a shadow.
#include <gtest/gtest.h>
#include "console/cursor.h"
#include "console/windows.h"
#include "tests/console/console_fixture.h"
#include "tests/hooks/heap_budget.h"

namespace {

std::string repeated(uint8_t ch, int count) { return std::string(count, static_cast<char>(ch)); }

TEST(Frames, DoubleFrame)
{
    start_console(script::vga());
    draw_frame(10, 5, 20, 8, 15, 1, 2);
    EXPECT_EQ(chars_of(5, 10, 20), "\xC9" + repeated(0xCD, 9) + "\xBB");
    for (int row = 6; row <= 7; ++row)
        EXPECT_EQ(chars_of(row, 10, 20), "\xBA" + repeated(' ', 9) + "\xBA");
    EXPECT_EQ(chars_of(8, 10, 20), "\xC8" + repeated(0xCD, 9) + "\xBC");
    EXPECT_EQ(script::attr_at(10, 5), 0x1F);
    EXPECT_EQ(script::attr_at(20, 7), 0x1F);
    EXPECT_EQ(script::attr_at(15, 6), 0x07);   // the inside is untouched
}

TEST(Frames, EveryStyleUsesItsSixCharacters)
{
    struct Case {
        uint16_t style;
        const char* chars;   // top left, top right, bottom left, bottom right, horizontal, vertical
    } cases[] = {
        {0, "      "},
        {1, "\xDA\xBF\xC0\xD9\xC4\xB3"},
        {3, "\xD6\xB7\xD3\xBD\xC4\xBA"},
        {4, "\xD5\xB8\xD4\xBE\xCD\xB3"},
        {42, "******"},
        {0x012B, "++++++"},   // only the low byte counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        start_console(script::vga());
        fill_with_pattern();
        draw_frame(2, 2, 5, 4, 7, 0, c.style);
        const std::string& f = c.chars;
        EXPECT_EQ(chars_of(2, 2, 5), f.substr(0, 1) + f[4] + f[4] + f[1]);
        EXPECT_EQ(script::char_at(2, 3), uint8_t(f[5]));
        EXPECT_EQ(script::char_at(5, 3), uint8_t(f[5]));
        EXPECT_EQ(chars_of(4, 2, 5), f.substr(2, 1) + f[4] + f[4] + f[3]);
    }
}

TEST(Frames, FlatFrameHasNoSideRows)
{
    start_console(script::vga());
    draw_frame(1, 1, 4, 2, 7, 0, 1);
    EXPECT_EQ(chars_of(1, 1, 4), "\xDA\xC4\xC4\xBF");
    EXPECT_EQ(chars_of(2, 1, 4), "\xC0\xC4\xC4\xD9");
}

TEST(Frames, FramedAreaStandsTheSidesOneColumnIn)
{
    start_console(script::vga());
    fill_with_pattern();
    const auto before = snapshot();
    framed_area(8, 6, 72, 20, 14, 1, 1);
    EXPECT_EQ(chars_of(6, 8, 72), " \xDA" + repeated(0xC4, 61) + "\xBF ");
    EXPECT_EQ(chars_of(13, 8, 72), " \xB3" + repeated(' ', 61) + "\xB3 ");
    EXPECT_EQ(chars_of(20, 8, 72), " \xC0" + repeated(0xC4, 61) + "\xD9 ");
    EXPECT_EQ(script::attr_at(8, 13), 0x1E);
    EXPECT_EQ(script::attr_at(72, 20), 0x1E);
    EXPECT_EQ(script::char_at(7, 13), before[((13 - 1) * 80 + 6) * 2]);
    EXPECT_EQ(script::char_at(73, 13), before[((13 - 1) * 80 + 72) * 2]);
    EXPECT_EQ(script::char_at(40, 21), before[((21 - 1) * 80 + 39) * 2]);
}

class Windows : public ::testing::Test {
protected:
    void SetUp() override
    {
        start_console(script::vga());
        fill_with_pattern();
        heap_before = platform::heap_bytes_in_use();
    }
    void TearDown() override
    {
        platform::set_heap_limit(platform::heap_unlimited);
        EXPECT_EQ(platform::heap_bytes_in_use(), heap_before);
    }
    uint32_t heap_before = 0;
};

TEST_F(Windows, ShadowedWindowCoversItsShadowAndCloseRestoresAll)
{
    set_cursor_pos(33, 22);
    set_cursor_shape(3, 5);
    const auto before = snapshot();
    open_window(5, 4, 30, 10, 15, 1, 6);

    // A single-line frame one column inside, on columns 6 and 29.
    EXPECT_EQ(script::char_at(5, 4), ' ');
    EXPECT_EQ(script::char_at(6, 4), 0xDA);
    EXPECT_EQ(script::char_at(29, 10), 0xD9);
    EXPECT_EQ(script::char_at(30, 7), ' ');
    EXPECT_EQ(script::attr_at(30, 7), 0x1F);
    // The shadow keeps the characters and takes attribute 0x03.
    auto char_before = [&](int col, int row) { return before[((row - 1) * 80 + col - 1) * 2]; };
    auto attr_before = [&](int col, int row) { return before[((row - 1) * 80 + col - 1) * 2 + 1]; };
    EXPECT_EQ(script::attr_at(4, 4), attr_before(4, 4));
    for (int row = 5; row <= 11; ++row) {
        EXPECT_EQ(script::char_at(4, row), char_before(4, row)) << row;
        EXPECT_EQ(script::attr_at(4, row), 0x03) << row;
    }
    for (int col = 5; col <= 29; ++col) {
        EXPECT_EQ(script::char_at(col, 11), char_before(col, 11)) << col;
        EXPECT_EQ(script::attr_at(col, 11), 0x03) << col;
    }
    EXPECT_EQ(script::attr_at(30, 11), attr_before(30, 11));
    EXPECT_EQ(script::attr_at(3, 6), attr_before(3, 6));

    set_cursor_pos(1, 1);
    cursor_off();
    close_window();
    EXPECT_EQ(snapshot(), before);
    uint8_t col, row, start, end;
    get_cursor(col, row, start, end);
    EXPECT_EQ(col, 33);
    EXPECT_EQ(row, 22);
    EXPECT_EQ(start, 3);
    EXPECT_EQ(end, 5);
    EXPECT_EQ(window_stack.depth, 0);
}

// Styles 5 to 9 at the first column are drawn without a shadow.
TEST_F(Windows, NoShadowAtTheFirstColumn)
{
    const auto before = snapshot();
    open_window(1, 4, 20, 8, 7, 0, 7);
    EXPECT_EQ(script::char_at(2, 4), 0xC9);   // style 2
    EXPECT_EQ(script::attr_at(5, 9), before[((9 - 1) * 80 + 4) * 2 + 1]);
    close_window();
    EXPECT_EQ(snapshot(), before);
}

TEST_F(Windows, PlainStylesHaveNoShadow)
{
    const auto before = snapshot();
    open_window(10, 4, 20, 8, 7, 0, 1);
    EXPECT_EQ(script::char_at(11, 4), 0xDA);
    EXPECT_EQ(script::attr_at(9, 5), before[((5 - 1) * 80 + 8) * 2 + 1]);
    EXPECT_EQ(script::attr_at(12, 9), before[((9 - 1) * 80 + 11) * 2 + 1]);
    close_window();
    EXPECT_EQ(snapshot(), before);
}

TEST_F(Windows, CloseWithNoneOpenChangesNothing)
{
    set_cursor_shape(6, 7);
    const auto before = snapshot();
    const uint16_t shape = platform::pc().cursor_shape;
    close_window();
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(platform::pc().cursor_shape, shape);
    EXPECT_EQ(window_stack.depth, 0);
}

TEST_F(Windows, NestedWindowsCloseInReverseOrder)
{
    const auto screen0 = snapshot();
    open_window(5, 3, 40, 12, 15, 1, 6);
    const auto screen1 = snapshot();
    open_window(20, 8, 60, 18, 0, 7, 7);
    EXPECT_EQ(window_stack.depth, 2);
    close_window();
    EXPECT_EQ(snapshot(), screen1);
    close_window();
    EXPECT_EQ(snapshot(), screen0);
}

// Without room for a window nothing is drawn, and its close_window leaves
// the window beneath it open.
TEST_F(Windows, WindowWithoutHeapIsNotDrawnAndClosesAlone)
{
    open_window(5, 3, 40, 12, 15, 1, 1);
    const auto outer = snapshot();
    for (uint32_t room : {0u, uint32_t(sizeof(SavedWindow))}) {   // no entry; no cell buffer
        SCOPED_TRACE(room);
        platform::set_heap_limit(platform::heap_bytes_in_use() + room);
        open_window(20, 8, 60, 18, 0, 7, 1);
        platform::set_heap_limit(platform::heap_unlimited);
        EXPECT_EQ(snapshot(), outer);
        EXPECT_EQ(window_stack.depth, 2);
        close_window();
        EXPECT_EQ(snapshot(), outer);
        EXPECT_EQ(window_stack.depth, 1);
    }
    close_window();
    EXPECT_EQ(window_stack.depth, 0);
}

// Ten windows at most: an eleventh is neither drawn nor recorded over the
// stack's end, and its close leaves the tenth open.
TEST_F(Windows, EleventhWindowIsRefused)
{
    for (int i = 0; i < max_windows; ++i)
        open_window(static_cast<uint8_t>(2 + i), static_cast<uint8_t>(2 + i), 60, 20, 7, 0, 1);
    const auto tenth = snapshot();
    open_window(30, 15, 70, 24, 0, 7, 2);
    EXPECT_EQ(snapshot(), tenth);
    EXPECT_EQ(window_stack.depth, max_windows);
    close_window();
    EXPECT_EQ(snapshot(), tenth);
    EXPECT_EQ(window_stack.depth, max_windows);
    for (int i = 0; i < max_windows; ++i) close_window();
    EXPECT_EQ(window_stack.depth, 0);
}

} // namespace
