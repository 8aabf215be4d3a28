// Colour schemes, the command-line scheme, Alt+C, and the screen set-up on
// each display.
#include <gtest/gtest.h>
#include "platform/pc/model.h"
#include "tests/viewer/viewer_fixture.h"
#include "viewer/engine/view_state.h"

namespace {

using namespace platform::keys;

const uint16_t alt_c = extended(0x2E);

struct Colours {
    uint8_t status, normal, hilite1, hilite2, hilite3;
    bool operator==(const Colours&) const = default;
};

Colours shown_colours()
{
    return {view.status_line_attr, view.normal_attr, view.hilite1_attr, view.hilite2_attr, view.hilite3_attr};
}

// The book's own colours, scheme 1.
const Colours book_colours = {0x5A, 0x1B, 0x2C, 0x3D, 0x4E};

TestBook colour_book(uint8_t scheme)
{
    TestBook book;
    book.lines = {"plain \x06" "one\x05 \x10" "two\x11 \x03" "three\x04"};
    book.settings = [scheme](BookHeader& h) {
        h.colour_scheme = scheme;
        h.status_attr = book_colours.status;
        h.text_attr = book_colours.normal;
        h.highlight1_attr = book_colours.hilite1;
        h.highlight2_attr = book_colours.hilite2;
        h.highlight3_attr = book_colours.hilite3;
    };
    return book;
}

const Colours scheme_table[19] = {
    {0x70, 0x07, 0x0E, 0x0A, 0x0F}, book_colours,
    {0x40, 0x07, 0x0C, 0x0E, 0x0A}, {0x80, 0x07, 0x0E, 0x0F, 0x03},
    {0x1E, 0x07, 0x0F, 0x0E, 0x03}, {0x4F, 0x0F, 0x0E, 0x0B, 0x0A},
    {0x80, 0x02, 0x03, 0x0E, 0x0F}, {0x1F, 0x0E, 0x0F, 0x0A, 0x0B},
    {0x90, 0x03, 0x0F, 0x0E, 0x04}, {0x30, 0x03, 0x0F, 0x02, 0x04},
    {0x90, 0x1F, 0x1E, 0x1A, 0x1C}, {0x70, 0x1F, 0x1E, 0x1A, 0x13},
    {0x30, 0x1F, 0x1E, 0x1A, 0x1B}, {0x70, 0x1E, 0x1F, 0x1B, 0x17},
    {0x90, 0x1A, 0x1F, 0x1E, 0x1B}, {0x70, 0x9F, 0x9E, 0x9A, 0x9B},
    {0x40, 0x5E, 0x5F, 0x5A, 0x5B}, {0x70, 0x8F, 0x8E, 0x8A, 0x8B},
    {0x70, 0xF0, 0xF1, 0xF4, 0xF2},
};

TEST(Colours, EverySchemeFromTheBookAndFromTheCommandLine)
{
    for (int n = 0; n < 19; ++n) {
        SCOPED_TRACE(n);
        const Colours& c = scheme_table[n];
        ASSERT_EQ(run_viewer_with(colour_book(static_cast<uint8_t>(n)), {}), -1);
        EXPECT_EQ(shown_colours(), c);
        // Row 2: "plain " normal, "one" highlight 1, "two" 2, "three" 3.
        EXPECT_EQ(script::attr_at(1, 2), c.normal);
        EXPECT_EQ(script::attr_at(7, 2), c.hilite1);
        EXPECT_EQ(script::attr_at(11, 2), c.hilite2);
        EXPECT_EQ(script::attr_at(15, 2), c.hilite3);
        EXPECT_EQ(script::attr_at(80, 2), c.normal);
        EXPECT_EQ(script::attr_at(1, 25), c.status);
        EXPECT_EQ(script::attr_at(80, 1), c.status);

        ASSERT_EQ(run_viewer_with(colour_book(3), {}, {script::vga(), {std::to_string(n)}}), -1);
        EXPECT_EQ(shown_colours(), c);
    }
}

TEST(Colours, MonochromeDisplayUsesSchemeZeroWithBrightHighlights)
{
    const Colours mono = {0x70, 0x07, 0x0E, 0x0E, 0x0E};
    for (const auto& profile : {script::mono_mda(), script::vga(false), script::ega(false)}) {
        ASSERT_EQ(run_viewer_with(colour_book(7), {alt_c}, {profile, {}}), -1);
        EXPECT_EQ(shown_colours(), mono);
        EXPECT_EQ(view.prompt_attr, 0x0F);
        EXPECT_EQ(view.found_attr, 0x70);
    }
    // A command-line scheme applies on a monochrome display too.
    ASSERT_EQ(run_viewer_with(colour_book(7), {}, {script::mono_mda(), {"5"}}), -1);
    EXPECT_EQ(shown_colours(), scheme_table[5]);
}

TEST(Colours, BadCommandLineSchemeEndsWithTheMessage)
{
    for (const char* arg : {"19", "x", "", "-1", "5x", "1234567", "+5"}) {
        SCOPED_TRACE(arg);
        testing::internal::CaptureStdout();
        const int code = run_viewer_with(colour_book(3), {}, {script::vga(), {arg}});
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nValid colours 0..18\n");
        EXPECT_EQ(code, 0);
        // Left before the screen was cleared, blinking and the cursor back.
        EXPECT_TRUE(platform::pc().blink);
        EXPECT_NE(platform::pc().cursor_shape, 0x2000);
    }
}

TEST(Colours, CommandLineReadsItsFirstSixCharacters)
{
    ASSERT_EQ(run_viewer_with(colour_book(3), {}, {script::vga(), {"000012"}}), -1);
    EXPECT_EQ(shown_colours(), scheme_table[12]);
    ASSERT_EQ(run_viewer_with(colour_book(3), {}, {script::vga(), {"0000123"}}), -1);
    EXPECT_EQ(shown_colours(), scheme_table[12]);
    // Two parameters: the command line is ignored.
    ASSERT_EQ(run_viewer_with(colour_book(3), {}, {script::vga(), {"5", "6"}}), -1);
    EXPECT_EQ(shown_colours(), scheme_table[3]);
}

TEST(Colours, AltC_StepsFromTheBooksScheme)
{
    struct Case {
        uint8_t book_scheme;
        std::vector<std::string> args;
        int presses;
        int scheme;
    } cases[] = {
        {2, {"5"}, 1, 3},   // a command-line scheme is left for the book's + 1
        {18, {}, 1, 0},
        {0, {}, 1, 1},
        {17, {}, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.book_scheme);
        ASSERT_EQ(run_viewer_with(colour_book(c.book_scheme), std::vector<uint16_t>(c.presses, alt_c),
                                  {script::vga(), c.args}),
                  -1);
        EXPECT_EQ(shown_colours(), scheme_table[c.scheme]);
        EXPECT_EQ(script::attr_at(1, 2), scheme_table[c.scheme].normal);
        EXPECT_EQ(script::attr_at(1, 25), scheme_table[c.scheme].status);
    }
}

TEST(Colours, PromptFoundAndMarkColours)
{
    struct Case {
        uint8_t scheme;
        uint8_t prompt;
    } cases[] = {{4, 0x0F}, {7, 0x0F}, {5, 0x1F}, {0, 0x1F}};
    for (const Case& c : cases) {
        ASSERT_EQ(run_viewer_with(colour_book(c.scheme), {}), -1);
        EXPECT_EQ(view.prompt_attr, c.prompt);
        EXPECT_EQ(view.found_attr, 0x30);
        EXPECT_EQ(view.mark_attr, 0x70);
    }
    // Alt+C follows the book's scheme number: 3 then 4.
    ASSERT_EQ(run_viewer_with(colour_book(3), {alt_c}), -1);
    EXPECT_EQ(view.prompt_attr, 0x0F);

    // Text on a light grey background: marked lines in light grey on black.
    TestBook grey = colour_book(1);
    auto settings = grey.settings;
    grey.settings = [settings](BookHeader& h) {
        settings(h);
        h.text_attr = 0x71;
    };
    ASSERT_EQ(run_viewer_with(grey, {}), -1);
    EXPECT_EQ(view.mark_attr, 0x07);
    // Derived once: a later scheme does not change it.
    ASSERT_EQ(run_viewer_with(grey, {alt_c}), -1);
    EXPECT_EQ(view.mark_attr, 0x07);
}

TEST(Colours, ScreenSetUpOnEachDisplay)
{
    platform::DisplayProfile graphics = script::vga();
    graphics.start_mode = 0x12;
    platform::DisplayProfile text43 = script::ega();
    text43.start_rows = 43;
    struct Case {
        const char* what;
        platform::DisplayProfile profile;
        int rows;
        int adapter_class;
        bool blink;
    } cases[] = {
        {"VGA", script::vga(), 25, 3, false},
        {"VGA at 50 rows stays", script::vga(true, 50), 50, 3, false},
        {"EGA at 43 rows stays", text43, 43, 3, false},
        {"graphics mode switched to text", graphics, 25, 3, false},
        {"CGA", script::cga(), 25, 2, false},
        {"monochrome adapter", script::mono_mda(), 25, 1, true},
        {"VGA with a monochrome display", script::vga(false), 25, 1, true},
    };
    TestBook book;
    book.lines = numbered_lines(100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(run_viewer_with(book, {}, {c.profile, {}}), -1);
        EXPECT_EQ(view.screen_rows, c.rows);
        EXPECT_EQ(view.adapter_class, c.adapter_class);
        EXPECT_EQ(view.reblink_after_scroll, c.adapter_class == 2);
        EXPECT_EQ(platform::pc().blink, c.blink);
        EXPECT_EQ(platform::pc().mode, c.profile.adapter == platform::Adapter::mda ? 7 : 3);
        EXPECT_EQ(platform::pc().cursor_shape, 0x2000);
        EXPECT_EQ(script::row_text(c.rows).substr(0, 4), " L: ");
        EXPECT_EQ(script::row_text(c.rows - 1), row_of("Line " + std::to_string(c.rows - 2)));
    }
}

} // namespace
