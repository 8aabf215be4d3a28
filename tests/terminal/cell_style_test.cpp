// PC attributes as terminal styles: colour order, bright backgrounds and
// blink, 8-colour terminals, grey on black and the monochrome rules.
#include <gtest/gtest.h>
#include "platform/terminal/cell_style.h"

using namespace platform::terminal;

namespace {

TEST(CellStyle, PcColoursAreBgrAndTerminalColoursRgb)
{
    // PC: 1 blue, 2 green, 4 red; terminal: 1 red, 2 green, 4 blue.
    const uint8_t expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (uint8_t c = 0; c < 16; ++c) EXPECT_EQ(terminal_colour(c), expected[c]) << int(c);
}

TEST(CellStyle, BitSevenIsABrightBackgroundOrBlink)
{
    // 0x9E: bright blue background (or blue and blinking), yellow.
    const CellStyle bright = cell_style(0x9E, Rendering::colour16, false);
    EXPECT_EQ(bright.fg, 11);
    EXPECT_EQ(bright.bg, 12);
    EXPECT_FALSE(bright.blink);
    const CellStyle blinking = cell_style(0x9E, Rendering::colour16, true);
    EXPECT_EQ(blinking.bg, 4);
    EXPECT_TRUE(blinking.blink);
}

TEST(CellStyle, EightColoursUseBoldForBrightAndTheDarkBackground)
{
    const CellStyle s = cell_style(0xCE, Rendering::colour8, false);
    EXPECT_EQ(s.fg, 3);
    EXPECT_TRUE(s.bold);
    EXPECT_EQ(s.bg, 1);   // bright red approximated by red
    EXPECT_FALSE(cell_style(0x17, Rendering::colour8, false).bold);
}

TEST(CellStyle, GreyOnBlackIsTheTerminalsOwnColours)
{
    struct Case {
        uint8_t attr;
        Rendering rendering;
        uint8_t fg, bg;
        bool bold, blink;
    };
    const Case cases[] = {
        {0x07, Rendering::colour16, default_colour, default_colour, false, false},
        {0x87, Rendering::colour16, default_colour, default_colour, false, true},
        {0x0F, Rendering::colour8, default_colour, default_colour, true, false},   // bold grey
        {0x0F, Rendering::colour16, 15, 0, false, false},
        {0x08, Rendering::colour16, 8, 0, false, false},
        {0x70, Rendering::colour16, 0, 7, false, false},
        {0x1F, Rendering::grey, default_colour, default_colour, true, false},
        {0x70, Rendering::mda, default_colour, default_colour, false, false},
    };
    for (const Case& c : cases) {
        const CellStyle s = cell_style(c.attr, c.rendering, true);
        EXPECT_EQ(s.fg, c.fg) << std::hex << int(c.attr);
        EXPECT_EQ(s.bg, c.bg) << std::hex << int(c.attr);
        EXPECT_EQ(s.bold, c.bold) << std::hex << int(c.attr);
        EXPECT_EQ(s.blink, c.blink) << std::hex << int(c.attr);
    }
}

TEST(CellStyle, MonochromeRules)
{
    struct Case {
        uint8_t attr;
        Rendering rendering;
        bool bold, underline, reverse, hidden, blink;
    };
    const Case cases[] = {
        {0x07, Rendering::mda, false, false, false, false, false},
        {0x0F, Rendering::mda, true, false, false, false, false},
        {0x01, Rendering::mda, false, true, false, false, false},
        {0x09, Rendering::mda, true, true, false, false, false},
        {0x70, Rendering::mda, false, false, true, false, false},
        {0x00, Rendering::mda, false, false, false, true, false},
        {0x88, Rendering::mda, false, false, false, true, false},
        {0x87, Rendering::mda, false, false, false, false, true},
        {0x1F, Rendering::grey, true, false, false, false, false},   // dark background
        {0x30, Rendering::grey, false, false, true, false, false},   // light background
        {0x44, Rendering::grey, false, false, false, true, false},
    };
    for (const Case& c : cases) {
        const CellStyle s = cell_style(c.attr, c.rendering, true);
        EXPECT_EQ(s.bold, c.bold) << std::hex << int(c.attr);
        EXPECT_EQ(s.underline, c.underline) << std::hex << int(c.attr);
        EXPECT_EQ(s.reverse, c.reverse) << std::hex << int(c.attr);
        EXPECT_EQ(s.hidden, c.hidden) << std::hex << int(c.attr);
        EXPECT_EQ(s.blink, c.blink) << std::hex << int(c.attr);
    }
}

} // namespace
