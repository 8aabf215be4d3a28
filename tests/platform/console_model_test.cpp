// The modelled PC's run-time console and BIOS answers.
#include <gtest/gtest.h>
#include <cstring>
#include "platform/pc.h"
#include "platform/script/script.h"

using namespace platform;

namespace {

void write(const char* s) { con_write(reinterpret_cast<const uint8_t*>(s), static_cast<uint16_t>(strlen(s))); }

TEST(ConsoleModel, TeletypeWrapsAndScrollsInsideTheWindow)
{
    script::reset(script::vga());
    con_window(10, 5, 14, 6);   // 5 columns, 2 rows
    con_set_text_attr(0x1E);
    write("abcdefgh\r\nXY");
    // "abcde" filled row 5, "fgh" went to row 6, CR LF scrolled the window.
    EXPECT_EQ(script::row_text(5).substr(9, 5), "fgh  ");
    EXPECT_EQ(script::row_text(6).substr(9, 5), "XY   ");
    EXPECT_EQ(script::attr_at(10, 6), 0x1E);
    EXPECT_EQ(script::char_at(9, 5), ' ');     // outside the window: untouched
    EXPECT_EQ(con_where_x(), 3);
    EXPECT_EQ(con_where_y(), 2);
}

TEST(ConsoleModel, InsertAndDeleteLineMoveOnlyTheWindowRows)
{
    script::reset(script::vga());
    for (int r = 1; r <= 4; ++r) {
        con_goto_xy(1, static_cast<uint8_t>(r));
        char s[2] = {static_cast<char>('0' + r), 0};
        write(s);
    }
    con_window(1, 2, 80, 4);
    con_goto_xy(1, 1);
    con_delete_line();
    EXPECT_EQ(script::char_at(1, 1), '1');
    EXPECT_EQ(script::char_at(1, 2), '3');
    EXPECT_EQ(script::char_at(1, 4), ' ');
    con_insert_line();
    EXPECT_EQ(script::char_at(1, 2), ' ');
    EXPECT_EQ(script::char_at(1, 3), '3');
}

// The window in the text colour, nothing around it; on a snowing adapter
// each cell after a retrace wait.
TEST(ConsoleModel, ClearScreenBlanksOnlyTheWindow)
{
    for (const auto& profile : {script::vga(), script::cga()}) {
        script::reset(profile);
        con_set_check_snow(profile.adapter == Adapter::cga);
        for (int r = 1; r <= 5; ++r) {
            con_goto_xy(1, static_cast<uint8_t>(r));
            write("abcdefgh");
        }
        con_window(3, 2, 6, 4);
        con_set_text_attr(0x5E);
        const uint32_t reads = pc().status_reads;
        con_clear_screen();
        EXPECT_EQ(pc().status_reads - reads, pc().check_snow ? 12u : 0u);
        for (int r = 2; r <= 4; ++r) {
            EXPECT_EQ(script::row_text(r).substr(0, 8), "ab    gh");
            EXPECT_EQ(script::attr_at(3, r), 0x5E);
            EXPECT_EQ(script::attr_at(6, r), 0x5E);
            EXPECT_EQ(script::attr_at(7, r), 0x07);
        }
        EXPECT_EQ(script::row_text(1).substr(0, 8), "abcdefgh");
        EXPECT_EQ(script::row_text(5).substr(0, 8), "abcdefgh");
        EXPECT_EQ(con_where_x(), 1);
        EXPECT_EQ(con_where_y(), 1);
    }
}

// A copy that runs past the end of video memory: the bytes inside go
// through, the rest read as 0xFF and take no writes.
TEST(ConsoleModel, VideoCopiesStopAtTheEndOfVideoMemory)
{
    script::reset(script::vga());
    const uint8_t in[4] = {1, 2, 3, 4};
    pc().video[video_bytes - 3] = 0x5A;   // past what the screen shows: not blanked
    video_copy_in(0xB800, video_bytes - 2, in, 4);
    EXPECT_EQ(pc().video[video_bytes - 3], 0x5A);
    EXPECT_EQ(pc().video[video_bytes - 2], 1);
    EXPECT_EQ(pc().video[video_bytes - 1], 2);
    struct Case {
        VideoOffset offset;
        uint8_t out[4];
    } cases[] = {
        {video_bytes - 3, {0x5A, 1, 2, 0xFF}},
        {video_bytes, {0xFF, 0xFF, 0xFF, 0xFF}},
        {video_bytes + 100, {0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        uint8_t out[4] = {};
        video_copy_out(0xB800, c.offset, out, 4);
        EXPECT_EQ(std::memcmp(out, c.out, 4), 0) << c.offset;
    }
}

TEST(ConsoleModel, TextModeWithTheSmallFontGivesTheProfileRows)
{
    struct Case {
        script::DisplayProfile profile;
        int rows;
    } cases[] = {{script::vga(), 50}, {script::ega(), 43}, {script::cga(), 25}};
    for (const Case& c : cases) {
        script::reset(c.profile);
        con_text_mode(3 | font_8x8);
        EXPECT_EQ(con_window_bottom() + 1, c.rows);
        con_text_mode(3);
        EXPECT_EQ(con_window_bottom() + 1, 25);
    }
}

// Video memory outlives a run; a screen that grows shows blanks, never what
// an earlier run left in the memory past the smaller screen.
TEST(ConsoleModel, AScreenThatGrowsShowsBlanksWhereAnEarlierRunWrote)
{
    struct Case {
        const char* what;
        script::DisplayProfile profile;
        void (*grow)();
        int columns, rows;
    } cases[] = {
        {"the 8x8 font", script::vga(), [] { con_text_mode(3 | font_8x8); }, 80, 50},
        {"a larger window", script::window(100, 30),
         [] {
             script::resize_window(200, 60);
             display_changed();
         },
         200, 60},
    };
    for (const Case& c : cases) {
        script::reset(c.profile);
        for (VideoOffset at = 0; at < video_bytes; ++at) video_write(0, at, 0xB1);
        script::reset(c.profile);
        c.grow();
        ASSERT_EQ(text_columns(), c.columns) << c.what;
        for (int row = 1; row <= c.rows; ++row)
            for (int col = 1; col <= c.columns; ++col)
                ASSERT_TRUE(script::char_at(col, row) == ' ' && script::attr_at(col, row) == 0x07)
                    << c.what << ": " << col << "," << row;
    }
}

TEST(ConsoleModel, ReadKeyGivesZeroThenTheScanCodeForExtendedKeys)
{
    script::reset(script::vga());
    script::push_key(0x4800);
    script::push_char('h');
    EXPECT_EQ(script::run([] {
        EXPECT_EQ(con_read_key(), 0);
        EXPECT_EQ(con_read_key(), 0x48);
        EXPECT_EQ(con_read_key(), 'h');
        con_read_key();   // nothing left
    }), -1);
}

TEST(ConsoleModel, DelayRunsOnTheScriptClock)
{
    script::reset(script::vga());
    con_delay(1500);
    EXPECT_EQ(script::clock_ms(), 1500u);
}

} // namespace
