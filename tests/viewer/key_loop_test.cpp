// The key loop: every navigation key, the sections keys, the mark, the saved
// position, quitting, and the letters rule applied to every key code.
#include <gtest/gtest.h>
#include "platform/pc/model.h"
#include "tests/viewer/viewer_fixture.h"
#include "viewer/engine/page_display.h"
#include "viewer/engine/status_line.h"
#include "viewer/engine/view_state.h"

namespace {

using namespace platform::keys;

// What a full redraw at the current view shows: a one-line scroll must
// leave the same screen.
std::string redrawn_screen()
{
    render_page();
    draw_status_line();
    return script::screen_text();
}

struct MoveCase {
    const char* what;
    int lines;
    std::vector<uint16_t> keys;
    int top_line;
    int column_offset;
};

TEST(KeyLoop, NavigationKeys)
{
    auto times = [](uint16_t k, int n) { return std::vector<uint16_t>(n, k); };
    auto then = [](std::vector<uint16_t> a, const std::vector<uint16_t>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const MoveCase cases[] = {
        {"Down", 100, {down}, 2, 0},
        {"Space is Down", 100, {key(' '), key(' ')}, 3, 0},
        {"Up at the top does nothing", 100, {up}, 1, 0},
        {"Down then Up", 100, {down, down, up}, 2, 0},
        {"PgDn moves 22 lines", 100, {pgdn}, 23, 0},
        {"PgDn PgUp", 100, {pgdn, pgup}, 1, 0},
        {"PgUp from 10 goes to 1", 100, then(times(down, 9), {pgup}), 1, 0},
        {"PgUp from 30 goes to 8", 100, then(times(down, 29), {pgup}), 8, 0},
        {"PgDn refused when top + 22 is not below the count", 45, {pgdn, pgdn}, 23, 0},
        {"End shows the last 23 lines", 100, {end}, 78, 0},
        {"Down at the end does nothing", 100, {end, down}, 78, 0},
        {"Ctrl+PgDn is End", 100, {ctrl_pgdn}, 78, 0},
        {"Home", 100, {end, home}, 1, 0},
        {"Ctrl+PgUp is Home", 100, {end, ctrl_pgup}, 1, 0},
        {"End in a short book does nothing", 10, {end}, 1, 0},
        {"Down in a short book does nothing", 23, {down}, 1, 0},
        {"Down in a book one longer than the page", 24, {down, down}, 2, 0},
        {"Right", 100, {right, right}, 1, 2},
        {"Left at 0 does nothing", 100, {left}, 1, 0},
        {"Right stops at 186", 100, times(right, 190), 1, 186},
        {"Tab moves 8 right", 100, {key('\t')}, 1, 8},
        {"Ctrl+Right stops at 193", 100, then({right}, times(ctrl_right, 30)), 1, 193},
        {"Tab stops at 193", 100, then({right}, times(key('\t'), 30)), 1, 193},
        {"from 0 in eights: 192", 100, times(key('\t'), 30), 1, 192},
        {"Ctrl+Left from 5 goes to 0", 100, {right, right, right, right, right, ctrl_left}, 1, 0},
        {"Shift+Tab moves 8 left", 100, {key('\t'), key('\t'), shift_tab}, 1, 8},
        {"Del acts as Ctrl+Left", 100, {key('\t'), key('\t'), del}, 1, 8},
        {"Shift+F1 (0x54) acts as Ctrl+Right", 100, {extended(0x54)}, 1, 8},
        {"Shift+F3 (0x56) acts as Ctrl+PgDn", 100, {extended(0x56)}, 78, 0},
        {"an unlisted key does nothing", 100, {ins, key('z'), f(5)}, 1, 0},
        {"the wheel scrolls three lines a notch", 100, {wheel_down, wheel_down, wheel_up}, 4, 0},
        {"a click, a paste and an untypable character do nothing", 100, {click, pasted, untypable}, 1, 0},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.what);
        TestBook book;
        book.lines = numbered_lines(c.lines);
        ASSERT_EQ(run_viewer_with(book, c.keys), -1);
        EXPECT_EQ(view.top_line, c.top_line);
        EXPECT_EQ(view.column_offset, c.column_offset);
        if (c.column_offset == 0) {
            EXPECT_EQ(script::row_text(2), row_of("Line " + std::to_string(c.top_line)));
        }
    }
}

TEST(KeyLoop, OneLineScrollsLeaveTheScreenAFullRedrawWouldDraw)
{
    TestBook book;
    book.lines = numbered_lines(60);
    for (const auto& profile : {script::vga(), script::vga(true, 50), script::cga()}) {
        ASSERT_EQ(run_viewer_with(book, {down, down, key(' '), up, down}, {profile, {}}), -1);
        EXPECT_EQ(view.top_line, 4);
        const std::string scrolled = script::screen_text();
        EXPECT_EQ(redrawn_screen(), scrolled);
    }
    // The CGA's blink switch is set again after every move.
    EXPECT_FALSE(platform::pc().blink);
}

// A display that changes size while the viewer waits for a key: the screen
// is set up again and the page drawn on the new rows from the same top line.
TEST(KeyLoop, AResizedDisplayGetsThePageOnItsRows)
{
    const struct {
        int from, to;
    } cases[] = {{25, 50}, {50, 25}, {25, 24}, {24, 43}};
    for (const auto& c : cases) {
        ViewerRun how;
        how.profile = script::vga(true, static_cast<uint8_t>(c.from));
        bool resized = false;
        how.on_idle = [&resized, c] {
            if (resized) return;
            resized = true;
            script::resize_display(static_cast<uint8_t>(c.to));
            script::push_key(key('S'));   // a key that changes nothing on the screen
        };
        TestBook book;
        book.lines = numbered_lines(200);
        EXPECT_EQ(run_viewer_with(book, {pgdn}, how), -1);
        EXPECT_EQ(view.screen_rows, c.to) << c.from;
        EXPECT_EQ(platform::pc().rows, c.to) << c.from;
        const int top = c.from - 2;   // PgDn moved by from - 3 lines
        EXPECT_EQ(script::row_text(2), row_of("Line " + std::to_string(top))) << c.from;
        EXPECT_EQ(script::row_text(c.to - 1), row_of("Line " + std::to_string(top + c.to - 3))) << c.from;
        const std::string last = std::to_string(top + c.to - 3);
        EXPECT_EQ(script::row_text(c.to).substr(0, 8), " L:" + std::string(5 - last.size(), ' ') + last) << c.from;
    }
}

TEST(KeyLoop, LetterRuleAppliesToScanCodes)
{
    TestBook book;
    book.lines = numbered_lines(100);
    // Ctrl+Right's scan code 0x74 upper-cases to 0x54.
    ASSERT_EQ(run_viewer_with(book, {extended(0x74)}), -1);
    EXPECT_EQ(view.column_offset, 8);
    ASSERT_EQ(run_viewer_with(book, {key('\t'), key('\t'), extended(0x73)}), -1);
    EXPECT_EQ(view.column_offset, 8);
    ASSERT_EQ(run_viewer_with(book, {extended(0x76)}), -1);
    EXPECT_EQ(view.top_line, 78);
}

TEST(KeyLoop, QuitKeys)
{
    TestBook book;
    book.lines = numbered_lines(100);
    EXPECT_EQ(run_viewer_with(book, {key('q')}), 0);
    EXPECT_EQ(run_viewer_with(book, {down, key('Q')}), 0);
    // PgDn's scan code is the letter Q's character code: it pages.
    EXPECT_EQ(run_viewer_with(book, {extended('Q')}), -1);
    EXPECT_EQ(view.top_line, 23);
}

TEST(KeyLoop, QuitLeavesTheScreenAsTheViewerFoundIt)
{
    TestBook book;
    book.lines = numbered_lines(100);
    ASSERT_EQ(run_viewer_with(book, {key('q')}), 0);
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(script::row_text(r), row_of(""));
    EXPECT_EQ(attrs_of(1), std::string(80, '\x07'));
    EXPECT_TRUE(platform::pc().blink);
    EXPECT_EQ(platform::pc().cursor_shape, 0x0607);
}

TEST(KeyLoop, QuitQuestion)
{
    TestBook book;
    book.lines = numbered_lines(100);
    ASSERT_EQ(run_viewer_with(book, {key('\x1b')}), -1);
    EXPECT_EQ(script::row_text(25).substr(0, 17), "  Quit? (Y/N) Y  ");
    EXPECT_EQ(attrs_of(25, 1, 17), std::string(17, '\x07'));
    EXPECT_EQ(attrs_of(25, 18, 18), std::string(1, '\x70'));   // the rest stays
    EXPECT_EQ(platform::pc().cursor_col + 1, 15);                   // on the "Y"
    EXPECT_EQ(platform::pc().cursor_row + 1, 25);
    EXPECT_NE(platform::pc().cursor_shape, 0x2000);

    EXPECT_EQ(run_viewer_with(book, {key('\x1b'), key('y')}), 0);
    // An extended key whose scan code is the letter Y's code (Shift+F6) is not an answer.
    EXPECT_EQ(run_viewer_with(book, {key('\x1b'), extended('Y')}), -1);
    EXPECT_EQ(run_viewer_with(book, {key('\x1b'), key('\r')}), 0);
    // Other keys are ignored; N and Esc go back to the page.
    for (uint16_t no : {key('n'), key('\x1b')}) {
        ASSERT_EQ(run_viewer_with(book, {key('\x1b'), key('x'), down, no, down}), -1);
        EXPECT_EQ(view.top_line, 2);
        EXPECT_EQ(script::row_text(25).substr(0, 4), " L: ");
        EXPECT_EQ(platform::pc().cursor_shape, 0x2000);
    }
}

TEST(KeyLoop, MarkGrowsWithTheViewAndB_RemovesIt)
{
    TestBook book;
    book.lines = numbered_lines(100);
    auto keys = std::vector<uint16_t>(17, down);   // last visible line 40
    keys.push_back(key('b'));
    keys.insert(keys.end(), {down, down, down});
    ASSERT_EQ(run_viewer_with(book, keys), -1);
    EXPECT_TRUE(view.mark_on);
    EXPECT_EQ(view.mark_first, 40);
    EXPECT_EQ(view.mark_last, 43);
    // Row 2 shows line 21: not marked; line 40 on row 21 is.
    EXPECT_EQ(attrs_of(2), std::string(80, '\x07'));
    EXPECT_EQ(attrs_of(21), std::string(80, '\x70'));
    EXPECT_EQ(attrs_of(24), std::string(80, '\x70'));

    keys.insert(keys.end(), {pgup, pgup});   // top 1, last visible 23
    ASSERT_EQ(run_viewer_with(book, keys), -1);
    EXPECT_EQ(view.mark_first, 23);
    EXPECT_EQ(view.mark_last, 40);
    EXPECT_EQ(attrs_of(23), std::string(80, '\x07'));
    EXPECT_EQ(attrs_of(24), std::string(80, '\x70'));

    keys.push_back(up);   // Up while growing redraws the page: nothing changes
    keys.push_back(key('B'));
    ASSERT_EQ(run_viewer_with(book, keys), -1);
    EXPECT_FALSE(view.mark_on);
    EXPECT_EQ(attrs_of(24), std::string(80, '\x07'));
}

TEST(KeyLoop, UpWhileTheMarkGrowsRedrawsTheMarkedRows)
{
    TestBook book;
    book.lines = numbered_lines(100);
    ASSERT_EQ(run_viewer_with(book, {down, down, key('b'), up}), -1);
    EXPECT_EQ(view.mark_first, 24);
    EXPECT_EQ(view.mark_last, 25);
    EXPECT_EQ(attrs_of(24), std::string(80, '\x70'));   // line 24, row 24
    EXPECT_EQ(script::row_text(24), row_of("Line 24"));
}

// Down with a growing mark that loses lines: one that runs up from its
// anchor to the last line on the screen, and one left behind by a restored
// position (which does not extend the mark). The rows of the lines that left
// it are drawn unmarked.
TEST(KeyLoop, DownDrawsTheRowsWhoseLinesLeaveAGrowingMark)
{
    struct Case {
        const char* what;
        std::vector<uint16_t> keys;
        int first, last;         // the mark afterwards
        int unmarked_row;        // a row whose line left the mark
    };
    std::vector<uint16_t> upward(17, down);   // last visible line 40
    upward.insert(upward.end(), {key('b'), pgup, pgup, down});
    const Case cases[] = {
        {"growing upward", upward, 24, 40, 23},
        {"after a restored position",
         {pgdn, pgdn, key('s'), pgdn, pgdn, key('b'), pgup, pgup, pgup, pgup, 0x1F13, down}, 68, 111, 2},
    };
    TestBook book;
    book.lines = numbered_lines(200);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(run_viewer_with(book, c.keys), -1);
        EXPECT_EQ(view.mark_first, c.first);
        EXPECT_EQ(view.mark_last, c.last);
        EXPECT_EQ(attrs_of(c.unmarked_row), std::string(80, '\x07'));
        EXPECT_EQ(attrs_of(24), std::string(80, '\x70'));   // the last line on the screen
        const std::string scrolled = script::screen_text();
        EXPECT_EQ(redrawn_screen(), scrolled);
    }
}

TEST(KeyLoop, SaveAndRestorePosition)
{
    TestBook book;
    book.lines = numbered_lines(100);
    ASSERT_EQ(run_viewer_with(book, {down, down, down, down, down, right, right, key('s'), pgdn, left,
                                     key('\x13')}),
              -1);
    EXPECT_EQ(view.top_line, 6);
    EXPECT_EQ(view.column_offset, 2);
    ASSERT_EQ(run_viewer_with(book, {pgdn, key('\x13')}), -1);   // nothing saved yet
    EXPECT_EQ(view.top_line, 23);
}

TEST(KeyLoop, SectionKeys)
{
    TestBook book;
    book.lines = numbered_lines(100);
    book.sections = {{"One", 10}, {"Two", 30}, {"Three", 60}};
    struct Case {
        std::vector<uint16_t> keys;   // after C, which leaves the menu at line 1
        int top_line;
    } cases[] = {
        {{key('+')}, 10},
        {{key('+'), key('+')}, 30},
        {{key('+'), key('+'), key('+'), key('+')}, 60},   // no section after the last
        {{key('+'), key('+'), key('+'), key('-')}, 30},   // at a start: the one before
        {{key('+'), key('+'), down, key('-')}, 30},       // inside: its own start
        {{key('+'), key('-')}, 10},                       // the first stays
        {{key('-')}, 1},                                  // before the first: line 1
    };
    for (const Case& c : cases) {
        auto keys = c.keys;
        keys.insert(keys.begin(), key('c'));
        ASSERT_EQ(run_viewer_with(book, keys), -1);
        EXPECT_EQ(view.top_line, c.top_line);
    }
}

TEST(KeyLoop, SectionKeysWithOneSectionOrNone)
{
    TestBook one;
    one.lines = numbered_lines(100);
    one.sections = {{"Only", 5}};
    ASSERT_EQ(run_viewer_with(one, {key('+')}), -1);
    EXPECT_EQ(view.top_line, 5);
    ASSERT_EQ(run_viewer_with(one, {key('+'), key('+')}), -1);
    EXPECT_EQ(view.top_line, 5);
    ASSERT_EQ(run_viewer_with(one, {key('+'), down, key('-')}), -1);
    EXPECT_EQ(view.top_line, 1);

    TestBook none;
    none.lines = numbered_lines(100);
    ASSERT_EQ(run_viewer_with(none, {pgdn, key('+')}), -1);
    EXPECT_EQ(view.top_line, 23);
    ASSERT_EQ(run_viewer_with(none, {pgdn, key('-')}), -1);
    EXPECT_EQ(view.top_line, 1);
}

TEST(KeyLoop, EnterRightAfterASearchRepeatsIt)
{
    TestBook book;
    book.lines = numbered_lines(100);
    for (int n : {5, 30, 60, 90}) book.lines[n - 1] = "an apple here";
    // F, the text, Enter at the prompt, Enter for the offered scope: line 5.
    std::vector<uint16_t> search = {key('f')};
    for (char c : std::string("apple")) search.push_back(key(c));
    search.insert(search.end(), {key('\r'), key('\r')});
    struct Case {
        const char* what;
        std::vector<uint16_t> then;
        int top_line;
    } cases[] = {
        {"the search", {}, 1},
        {"Enter repeats", {key('\r')}, 20},
        {"and again", {key('\r'), key('\r')}, 50},
        {"another key ends the run", {key('\r'), down, key('\r')}, 21},
        {"F10 ends it too", {f(10), key('\r')}, 1},
        {"R repeats without starting a run", {key('r'), key('\r')}, 20},
        {"Ctrl+L is R", {key('\x0c'), key('\x0c')}, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto keys = search;
        keys.insert(keys.end(), c.then.begin(), c.then.end());
        ASSERT_EQ(run_viewer_with(book, keys), -1);
        EXPECT_EQ(view.top_line, c.top_line);
    }
    // R with no search text does nothing.
    ASSERT_EQ(run_viewer_with(book, {key('r'), key('\x0c')}), -1);
    EXPECT_EQ(view.top_line, 1);
}

TEST(KeyLoop, MenuKeysOpenTheSectionMenu)
{
    TestBook book;
    book.lines = numbered_lines(100);
    book.sections = {{"One", 10}, {"Two", 30}};
    for (uint16_t k : {key('m'), f(10), key('\x1b')}) {
        ASSERT_EQ(run_viewer_with(book, {key('c'), k}), -1);
        EXPECT_EQ(script::char_at(1, 25), 0xC0);
        EXPECT_EQ(script::char_at(80, 1), 0xBF);
    }
    // M needs two sections.
    TestBook one;
    one.lines = numbered_lines(100);
    one.sections = {{"Only", 5}};
    ASSERT_EQ(run_viewer_with(one, {key('m'), f(10)}), -1);
    EXPECT_EQ(script::row_text(2), row_of("Line 1"));
}

} // namespace
