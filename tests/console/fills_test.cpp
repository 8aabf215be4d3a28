// String builders, attribute bytes and the rectangle and text fills.
#include <gtest/gtest.h>
#include "console/fills.h"
#include "tests/console/console_fixture.h"

namespace {

bool all_are(const PString<255>& s, uint8_t ch)
{
    for (int i = 0; i < s.length(); ++i)
        if (s[i] != ch) return false;
    return true;
}

TEST(Fills, RepeatedCharacterStrings)
{
    struct Case {
        const char* name;
        PString<255> s;
        int length;
    } cases[] = {
        {"char_string 0", char_string('x', 0), 0},
        {"char_string 255", char_string('x', 255), 255},
        {"fill_string 0", fill_string(0, 'x'), 0},
        {"fill_string 80", fill_string(80, 'x'), 80},
        // Beyond a screen row the string is one row long.
        {"fill_string 81", fill_string(81, 'x'), 80},
        {"fill_string 255", fill_string(255, 'x'), 80},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.s.length(), c.length) << c.name;
        EXPECT_TRUE(all_are(c.s, 'x')) << c.name;
    }
}

TEST(Fills, AttributeIsBackgroundTimesSixteenPlusForeground)
{
    EXPECT_EQ(make_attr(14, 1), 0x1E);
    EXPECT_EQ(make_attr(7, 0), 0x07);
    EXPECT_EQ(make_attr(15, 15), 0xFF);
    EXPECT_EQ(make_attr(0, 17), 0x10);   // kept to 8 bits
}

TEST(Fills, PaintAreaKeepsTheCharacters)
{
    start_console(script::vga());
    fill_with_pattern();
    const auto before = snapshot();
    paint_area(3, 2, 6, 4, 14, 1);
    for (int row = 1; row <= 5; ++row)
        for (int col = 2; col <= 7; ++col) {
            const int at = ((row - 1) * 80 + col - 1) * 2;
            const bool inside = row >= 2 && row <= 4 && col >= 3 && col <= 6;
            EXPECT_EQ(script::char_at(col, row), before[at]);
            EXPECT_EQ(script::attr_at(col, row), inside ? 0x1E : before[at + 1]);
        }
}

TEST(Fills, ClearAreaStopsAtTheLastColumn)
{
    start_console(script::vga());
    fill_with_pattern();
    const uint8_t next_row_first = script::char_at(1, 4);
    clear_area(75, 2, 200, 3, 7, 4);
    EXPECT_EQ(chars_of(2, 75, 80), "      ");
    EXPECT_EQ(chars_of(3, 75, 80), "      ");
    EXPECT_EQ(script::attr_at(80, 3), 0x47);
    EXPECT_EQ(script::char_at(1, 4), next_row_first);
    EXPECT_NE(script::char_at(74, 2), ' ');
}

TEST(Fills, FillAreaSetsCharactersAndColours)
{
    start_console(script::vga());
    fill_area(10, 5, 12, 6, 0, 7, 0xB1);
    for (int row = 5; row <= 6; ++row) {
        EXPECT_EQ(chars_of(row, 9, 13), std::string(" \xB1\xB1\xB1 "));
        EXPECT_EQ(script::attr_at(10, row), 0x70);
        EXPECT_EQ(script::attr_at(13, row), 0x07);
    }
}

TEST(Fills, WriteColoredCutsTheTextToARow)
{
    start_console(script::vga());
    const PString<255> long_text = char_string('#', 100);
    write_colored(1, 2, 15, 1, long_text);
    EXPECT_EQ(script::row_text(2), std::string(80, '#'));
    EXPECT_EQ(script::attr_at(80, 2), 0x1F);
    EXPECT_EQ(script::char_at(1, 3), ' ');
}

TEST(Fills, WriteCenteredStartsHalfTheSpareWidthIn)
{
    struct Case {
        uint8_t x1, x2;
        const char* text;
        int start;
    } cases[] = {
        {1, 80, "0123456789", 36},
        {1, 5, "0123456789", 1},
        {11, 20, "0123456789", 11},   // exactly the width
        {10, 20, "abc", 14},          // spare 8: four on each side
        {10, 19, "abc", 13},          // spare 7: three left, four right
    };
    for (const Case& c : cases) {
        start_console(script::vga());
        PString<255> text;
        text.assign(c.text);
        write_centered(c.x1, c.x2, 7, 14, 4, text);
        const std::string row = script::row_text(7);
        EXPECT_EQ(row.find(c.text), size_t(c.start - 1)) << int(c.x1) << "-" << int(c.x2) << " " << c.text;
        EXPECT_EQ(script::attr_at(c.start, 7), 0x4E);
    }
}

} // namespace
