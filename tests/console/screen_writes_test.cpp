// Direct writes into the text buffer, region copies and the retrace waits.
#include <gtest/gtest.h>
#include <functional>
#include "console/fills.h"
#include "console/screen_state.h"
#include "console/screen_writes.h"
#include "tests/console/console_fixture.h"

namespace {

TEST(ScreenWrites, EmptyTextAndZeroCountChangeNothing)
{
    start_console(script::vga());
    fill_with_pattern();
    const auto before = snapshot();
    fast_write(10, 3, 0x1E, "");
    write_chars(10, 3, "");
    paint_cells(10, 3, 0x1E, 0);
    EXPECT_EQ(snapshot(), before);
}

TEST(ScreenWrites, ALongTextContinuesOnTheNextRow)
{
    start_console(script::vga());
    PString<255> text;
    text.clear();
    for (int i = 0; i < 90; ++i) text.push(static_cast<uint8_t>('A' + i % 26));
    fast_write(1, 4, 0x4F, text);
    EXPECT_EQ(script::char_at(80, 4), 'A' + 79 % 26);
    EXPECT_EQ(script::char_at(1, 5), 'A' + 80 % 26);
    EXPECT_EQ(script::char_at(10, 5), 'A' + 89 % 26);
    EXPECT_EQ(script::attr_at(10, 5), 0x4F);
    EXPECT_EQ(script::char_at(11, 5), ' ');
    EXPECT_EQ(script::attr_at(11, 5), 0x07);
}

TEST(ScreenWrites, CharactersAndAttributesAreWrittenSeparately)
{
    start_console(script::vga());
    fast_write(5, 2, 0x1E, "abcd");
    write_chars(6, 2, "XY");
    paint_cells(5, 2, 0x70, 2);
    EXPECT_EQ(chars_of(2, 5, 8), "aXYd");
    EXPECT_EQ(script::attr_at(5, 2), 0x70);
    EXPECT_EQ(script::attr_at(6, 2), 0x70);
    EXPECT_EQ(script::attr_at(7, 2), 0x1E);
    EXPECT_EQ(script::attr_at(8, 2), 0x1E);
}

TEST(ScreenWrites, MonochromeModeWritesTheSameBuffer)
{
    start_console(script::mono_mda());
    ASSERT_EQ(screen.screen_base, 0xB000);
    fast_write(3, 25, 0x70, "mono");
    EXPECT_EQ(chars_of(25, 3, 6), "mono");
    EXPECT_EQ(screen_char(4, 25), 'o');
}

// Save, scribble over, restore: on a plain adapter and on a snowing one.
TEST(ScreenWrites, SaveThenRestoreGivesTheScreenBack)
{
    for (const auto& profile : {script::vga(), script::cga()}) {
        start_console(profile);
        fill_with_pattern();
        const auto before = snapshot();
        uint8_t buffer[11 * 4 * 2];
        save_region(30, 10, 40, 13, buffer);
        clear_area(1, 1, 80, 25, 15, 1);
        restore_region(30, 10, 40, 13, buffer);
        for (int row = 10; row <= 13; ++row)
            for (int col = 30; col <= 40; ++col) {
                const int at = ((row - 1) * 80 + col - 1) * 2;
                EXPECT_EQ(script::char_at(col, row), before[at]);
                EXPECT_EQ(script::attr_at(col, row), before[at + 1]);
            }
        EXPECT_EQ(script::char_at(29, 10), ' ');
        EXPECT_EQ(script::char_at(41, 13), ' ');
    }
}

TEST(ScreenWrites, RegionBufferHoldsRowsOneAfterTheOther)
{
    start_console(script::vga());
    fast_write(2, 3, 0x11, "ab");
    fast_write(2, 4, 0x22, "cd");
    uint8_t buffer[8];
    save_region(2, 3, 3, 4, buffer);
    const uint8_t expected[8] = {'a', 0x11, 'b', 0x11, 'c', 0x22, 'd', 0x22};
    EXPECT_EQ(std::memcmp(buffer, expected, sizeof buffer), 0);
}

TEST(ScreenWrites, RegionWithTopBelowBottomCopiesNothing)
{
    start_console(script::vga());
    uint8_t buffer[4] = {1, 2, 3, 4};
    save_region(1, 5, 2, 4, buffer);
    EXPECT_EQ(buffer[0], 1);
    fill_with_pattern();
    const auto before = snapshot();
    restore_region(1, 5, 2, 4, buffer);
    EXPECT_EQ(snapshot(), before);
}

TEST(ScreenWrites, ReadCellGivesAttributeAndCharacter)
{
    start_console(script::cga());
    fast_write(80, 25, 0x5A, "z");
    uint8_t attr = 0;
    uint8_t ch = 0;
    read_cell(80, 25, attr, ch);
    EXPECT_EQ(attr, 0x5A);
    EXPECT_EQ(ch, 'z');
    EXPECT_EQ(screen_char(80, 25), 'z');
}

// On a CGA every access (a cell, or one byte of a cell) reads the status
// port at least once; on the other adapters nothing reads it.
TEST(ScreenWrites, RetraceWaitsOnlyOnCgaClassAdapters)
{
    struct Case {
        const char* name;
        script::DisplayProfile profile;
        bool waits;
    } cases[] = {
        {"cga", script::cga(), true},         {"vga", script::vga(), false},
        {"ega", script::ega(), false},        {"mcga", script::mcga(), false},
        {"mda", script::mono_mda(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start_console(c.profile);
        EXPECT_EQ(screen.snow_wait, c.waits);
        EXPECT_EQ(platform::pc().check_snow, c.waits);

        uint8_t buffer[2 * 3 * 2];
        struct Access {
            const char* what;
            std::function<void()> run;
            uint32_t count;
        } accesses[] = {
            {"fast_write", [] { fast_write(1, 1, 0x07, "abc"); }, 3},
            {"fill_area", [] { fill_area(1, 1, 3, 2, 7, 0, ' '); }, 6},
            {"write_chars", [] { write_chars(1, 1, "abc"); }, 3},
            {"paint_cells", [] { paint_cells(1, 1, 0x07, 3); }, 3},
            {"save_region", [&] { save_region(1, 1, 2, 3, buffer); }, 6},
            {"restore_region", [&] { restore_region(1, 1, 2, 3, buffer); }, 6},
            {"screen_char", [] { screen_char(1, 1); }, 1},
        };
        uint32_t last = platform::pc().status_reads;
        for (const Access& a : accesses) {
            a.run();
            const uint32_t now = platform::pc().status_reads;
            if (c.waits) {
                EXPECT_GE(now - last, a.count) << a.what;
            } else {
                EXPECT_EQ(now, last) << a.what;
            }
            last = now;
        }
    }
}

} // namespace
