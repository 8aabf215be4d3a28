// The display classification on every adapter the model offers, and the
// blink versus bright-background switch.
#include <gtest/gtest.h>
#include "console/display_detection.h"
#include "console/screen_state.h"
#include "tests/console/console_fixture.h"

namespace {

// Starts the kit on each modelled adapter and compares what detection recorded with a table, then
// changes modes and background blinking by hand. Detection runs inside start_console, so each case
// needs its own start. The later tests separate what is fixed at that moment, the buffer address
// and adapter type, from what follows the current video mode, the colour answer.
struct DisplayCase {
    const char* name;
    script::DisplayProfile profile;
    uint8_t display_type;
    bool colour;
    bool ega_or_vga;
    uint16_t screen_base;
    uint8_t normal_cursor_start;
};

const DisplayCase display_cases[] = {
    // No display combination service and no EGA: the equipment word decides.
    {"mda", script::mono_mda(), display_mono, false, false, 0xB000, 12},
    {"cga", script::cga(), display_cga, true, false, 0xB800, 6},
    {"ega colour", script::ega(true), display_ega_colour, true, true, 0xB800, 6},
    {"ega mono", script::ega(false), display_ega_mono, false, true, 0xB000, 12},
    {"vga colour", script::vga(true), display_vga_colour, true, true, 0xB800, 6},
    {"vga mono", script::vga(false), display_vga_mono, false, true, 0xB800, 6},
    {"mcga colour", script::mcga(true), display_mcga_colour, true, true, 0xB800, 6},
    {"mcga mono", script::mcga(false), display_mcga_mono, false, true, 0xB800, 6},
};

TEST(Display, ClassifiesEveryAdapter)
{
    for (const DisplayCase& c : display_cases) {
        SCOPED_TRACE(c.name);
        start_console(c.profile);
        EXPECT_EQ(display_type(), c.display_type);
        EXPECT_EQ(is_colour_display(), c.colour);
        EXPECT_EQ(is_ega_or_vga(), c.ega_or_vga);
        EXPECT_EQ(screen.screen_base, c.screen_base);
        // mono_mode tracks the buffer address, so it is false on a monochrome VGA even though
        // is_colour_display is false there too.
        EXPECT_EQ(screen.mono_mode, c.screen_base == 0xB000);
        EXPECT_EQ(screen.normal_cursor_start, c.normal_cursor_start);
        EXPECT_EQ(screen_mode(), c.profile.start_mode);
    }
}

TEST(Display, MonochromeTextModeOnAColourAdapterIsNotColour)
{
    start_console(script::cga());
    // Function 0 in the high byte sets the mode in the low byte. The adapter stays a CGA; only the
    // colour answer changes.
    platform::Regs r{0x0002, 0, 0, 0};   // 80x25 text, shades of grey
    platform::bios_video(r);
    EXPECT_EQ(screen_mode(), 2);
    EXPECT_FALSE(is_colour_display());
    EXPECT_EQ(display_type(), display_cga);
}

// A later mode change does not move the text buffer: detection ran once.
TEST(Display, DetectionHappensOnlyAtStart)
{
    start_console(script::ega(true));
    // Mode 7 is the monochrome text mode, the one that would go with 0xB000 had detection run
    // again.
    platform::Regs r{0x0007, 0, 0, 0};
    platform::bios_video(r);
    EXPECT_EQ(screen.screen_base, 0xB800);
    EXPECT_FALSE(screen.mono_mode);
}

// adapter_class 1 monochrome, 2 CGA class, 3 EGA or VGA.
TEST(Display, BlinkSwitchFollowsTheAdapterClass)
{
    // The class passed in decides, not the adapter found: a VGA handled as class 1 is left alone,
    // just like the MDA.
    struct Case {
        const char* name;
        script::DisplayProfile profile;
        uint8_t adapter_class;
        bool switches;
    } cases[] = {
        {"cga", script::cga(), 2, true},
        {"ega", script::ega(), 3, true},
        {"vga", script::vga(), 3, true},
        {"mcga", script::mcga(), 3, true},
        {"mda", script::mono_mda(), 1, false},
        {"vga asked as class 1", script::vga(), 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start_console(c.profile);
        bright_background(c.adapter_class);
        // Blinking is on after a start, so where nothing switches it must still be on here. For
        // the others it goes off and the next call brings it back.
        EXPECT_EQ(platform::pc().blink, !c.switches);
        blinking_background(c.adapter_class);
        EXPECT_TRUE(platform::pc().blink);
    }
}

TEST(Display, CgaBlinkSwitchWritesTheModeControlRegister)
{
    start_console(script::cga());
    bright_background(2);
    // The two values differ by 0x20, the register's blink bit; the other mode bits must be written
    // back unchanged.
    EXPECT_EQ(platform::pc().cga_mode_register, 0x09);
    blinking_background(2);
    EXPECT_EQ(platform::pc().cga_mode_register, 0x29);
}

} // namespace
