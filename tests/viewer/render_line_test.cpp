// How one book line reaches one screen row: the element rules, the margin,
// the sideways scroll with its left-edge marker, the right-edge marker,
// picture runs and marked lines.
#include <gtest/gtest.h>
#include "book/phrase_table.h"
#include "tests/viewer/viewer_fixture.h"
#include "viewer/engine/page_display.h"
#include "viewer/engine/view_state.h"

namespace {

const std::string left_mark = "\xAE";
const std::string right_mark = "\xAF";

std::string phrase(uint8_t code)
{
    const auto& p = phrase_of(code);
    return std::string(reinterpret_cast<const char*>(p.chars), p.len);
}

// Shows the line as line 1 of a book with the margin, then draws it again
// with the sideways scroll on row 2.
void draw(const std::string& line, int margin, int offset)
{
    TestBook book;
    book.lines = {line, "second"};
    book.settings = [margin](BookHeader& h) { h.left_margin = static_cast<uint8_t>(margin); };
    ASSERT_EQ(run_viewer_with(book, {}), -1);
    view.column_offset = static_cast<uint8_t>(offset);
    render_line(1, 2);
}

struct RowCase {
    const char* what;
    std::string line;
    int margin;
    int offset;
    std::string row;   // the row's text from column 1; blanks follow
};

TEST(RenderLine, ElementRulesMarginsAndScroll)
{
    const std::string a74(74, 'a');
    const std::string digits85 = [] {
        std::string s;
        for (int i = 0; i < 85; ++i) s.push_back(static_cast<char>('0' + i % 10));
        return s;
    }();
    const std::string p = phrase(127);
    ASSERT_EQ(phrase(133), ". Th");
    const RowCase cases[] = {
        {"plain text", "Hello", 0, 0, "Hello"},
        {"margin", "Hello", 5, 0, "     Hello"},
        {"margin 5, scroll 1: text at column 5", "Hello", 5, 1, left_mark + "   Hello"},
        {"shorter than the scroll: blank with the marker", "abc", 0, 10, left_mark},
        {"85 characters, margin 5: cut with the marker", digits85, 5, 0,
         "     " + digits85.substr(0, 74) + right_mark},
        {"exactly 80 columns: no marker", std::string(80, 'x'), 0, 0, std::string(80, 'x')},
        {"81 columns: the last one hidden, marker", std::string(81, 'x'), 0, 0,
         std::string(79, 'x') + right_mark},
        {"tab: eight blanks anywhere", "ab\tc", 0, 0, "ab        c"},
        {"tab at column 75 fills to 80, next not drawn", a74 + "\tB", 0, 0,
         a74 + "     " + right_mark},
        {"hidden character takes no column", "a~b", 0, 0, "ab"},
        {"marker line of a section shows empty", "~", 0, 0, ""},
        {"hidden character beyond column 80 with nothing after", std::string(80, 'x') + "~", 0, 0,
         std::string(80, 'x')},
        {"form feed shows as a blank", "a\x0c" "b", 0, 0, "a b"},
        {"colour codes take no column", "a\x06" "b\x05" "c", 0, 0, "abc"},
        {"screen-only prefix skipped", "-C-Shown", 2, 0, "  Shown"},
        {"launch marker skipped up to its bracket", "[XPROG:RUN.EXE]Run it", 0, 0, "Run it"},
        {"launch marker without its bracket hides the line", "[XPROG", 0, 0, ""},
        {"phrase code", std::string("x\x7F") + "y", 0, 0, "x" + p + "y"},
        {"literal line: byte 200 as itself", "\x01\xC8", 0, 0, "\xC8"},
        {"phrase that does not fit: rest cleared, marker",
         std::string(79, 'x') + "\x7F", 0, 0, std::string(79, 'x') + right_mark},
        {"scroll into a phrase: its visible letters shown", std::string("\x85") + "z", 0, 1,
         left_mark + "Thz"},
        {"a phrase straddling the edge after a margin", std::string("\x85") + "z", 3, 5, left_mark + "hz"},
        {"scroll hides the margin first", "Hello", 5, 7, left_mark + "lo"},
        {"scroll skips colour codes", "a\x06" "bcdef", 0, 3, left_mark + "ef"},
        {"plain picture runs ignore the margin", std::string("\0*\x05", 3), 4, 0, "*****"},
        {"picture run escapes: value 13 is 0 0 '3'",
         std::string("\0*\0\0" "3", 5), 0, 0, std::string(13, '*')},
        {"picture run cut at column 80, no marker", std::string("\0X\x64", 3), 0, 0,
         std::string(80, 'X')},
        {"picture run straddling the left edge", std::string("\0X\x03Y\x02", 5), 0, 1,
         left_mark + "XYY"},
        {"picture line scrolled past its end", std::string("\0X\x03", 3), 0, 3, left_mark},
        {"a run wider than the row, scrolled: cut at column 80", std::string("\0X\xC8", 3), 0, 1,
         left_mark + std::string(79, 'X')},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.what);
        draw(c.line, c.margin, c.offset);
        EXPECT_EQ(script::row_text(2), row_of(c.row));
        EXPECT_EQ(script::row_text(3), row_of(std::string(c.margin, ' ') + "second"));   // nothing spills over
    }
}

TEST(RenderLine, ColourCodesSwitchTheDrawingAttribute)
{
    draw("a\x06" "b\x10" "c\x03" "d\x11" "e\x04" "f\x05", 0, 0);
    const std::string expected = {0x07, 0x0E, 0x0A, 0x0F, 0x07, 0x07, 0x07};
    EXPECT_EQ(attrs_of(2, 1, 7), expected);
    EXPECT_EQ(attrs_of(2, 80, 80), std::string(1, 0x07));   // trailing blanks: the last colour
}

TEST(RenderLine, ColourCodesInTheScrolledOffPartAreNotApplied)
{
    draw("a\x06" "bcdef", 0, 3);
    EXPECT_EQ(attrs_of(2, 2, 3), std::string(2, 0x07));
}

TEST(RenderLine, TrailingBlanksAndMarkersTakeTheLastDrawingAttribute)
{
    draw("ab\x06" "cd", 0, 1);
    EXPECT_EQ(script::row_text(2).substr(0, 4), left_mark + "cd ");
    EXPECT_EQ(attrs_of(2, 1, 4), std::string(4, 0x0E));
}

TEST(RenderLine, AttributeRunsKeepTheirColoursUnlessMarked)
{
    const std::string runs("\x1b\x1e" "A\x02\x4f" "B\x01", 7);
    draw(runs, 3, 0);
    EXPECT_EQ(script::row_text(2).substr(0, 4), "AAB ");
    EXPECT_EQ(attrs_of(2, 1, 4), std::string("\x1e\x1e\x4f\x07"));

    view.mark_on = true;
    view.mark_first = view.mark_last = 1;
    render_line(1, 2);
    EXPECT_EQ(attrs_of(2), std::string(80, '\x70'));
}

TEST(RenderLine, MarkedLineIgnoresColourCodesMarginIncluded)
{
    draw("a\x06" "b\x05" "c", 4, 0);
    view.mark_on = true;
    view.mark_first = 1;
    view.mark_last = 2;
    render_line(1, 2);
    EXPECT_EQ(script::row_text(2), row_of("    abc"));
    EXPECT_EQ(attrs_of(2), std::string(80, '\x70'));
    view.mark_on = false;
    render_line(1, 2);
    EXPECT_EQ(attrs_of(2, 6, 6), std::string(1, 0x0E));
}

TEST(RenderLine, LineBeyondTheBookIsABlankRowInTheNormalColour)
{
    draw("x", 0, 3);
    view.normal_attr = 0x1F;
    render_line(3, 2);
    EXPECT_EQ(script::row_text(2), row_of(""));   // no marker either
    EXPECT_EQ(attrs_of(2), std::string(80, '\x1f'));
}

} // namespace
