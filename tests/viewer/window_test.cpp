// The viewer in a terminal window of any size: the page, its title and
// status rows across the width, the moves by the real number of rows, the
// frames in the middle, and a status-row question that a resize moves to
// the new last row with what was typed.
#include <gtest/gtest.h>
#include "platform/pc/model.h"
#include "tests/viewer/viewer_fixture.h"
#include "viewer/engine/view_state.h"

namespace {

using namespace platform::keys;

std::string letters(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i) s.push_back(static_cast<char>('a' + i % 26));
    return s;
}

struct WindowSize {
    int columns, rows;
};

const WindowSize window_sizes[] = {{132, 42}, {200, 60}, {300, 200}, {100, 24}};

// A book whose second line is as wide as the window and whose third is
// wider than any window here can show.
TestBook wide_book(int columns)
{
    TestBook book;
    book.lines = numbered_lines(300);
    book.lines[1] = letters(columns > 250 ? 250 : columns);
    book.lines[2] = letters(250) + "!";
    return book;
}

TEST(WholeWindow, ThePageFillsTheWindow)
{
    for (const WindowSize w : window_sizes) {
        SCOPED_TRACE(std::to_string(w.columns) + "x" + std::to_string(w.rows));
        ASSERT_EQ(run_viewer_with(wide_book(w.columns), {}, {script::window(w.columns, w.rows), {}}), -1);
        EXPECT_EQ(view.screen_rows, w.rows);
        const std::string title = script::row_text(1);
        ASSERT_EQ(title.size(), static_cast<size_t>(w.columns));
        EXPECT_EQ(title.substr(w.columns - 15), "<H>elp, <I>nfo ");
        EXPECT_EQ(script::attr_at(w.columns, 1), script::attr_at(1, 1));
        EXPECT_EQ(script::attr_at(w.columns, w.rows), script::attr_at(1, w.rows));
        // A line as wide as the window shows whole; a wider one up to the marker.
        const std::string fits = script::row_text(3);
        EXPECT_EQ(fits.substr(0, w.columns > 250 ? 250 : w.columns), letters(w.columns > 250 ? 250 : w.columns));
        EXPECT_NE(fits.back(), '\xAF');
        EXPECT_EQ(script::row_text(4).back() == '\xAF', w.columns < 251);
        EXPECT_EQ(script::row_text(w.rows - 1).rfind("Line " + std::to_string(w.rows - 2) + " ", 0), 0u);
    }
}

TEST(WholeWindow, MovesFollowTheRows)
{
    for (const WindowSize w : window_sizes) {
        SCOPED_TRACE(std::to_string(w.columns) + "x" + std::to_string(w.rows));
        const ViewerRun how{script::window(w.columns, w.rows), {}};
        const int text_rows = w.rows - 2;
        ASSERT_EQ(run_viewer_with(wide_book(w.columns), {pgdn}, how), -1);
        EXPECT_EQ(view.top_line, text_rows);
        ASSERT_EQ(run_viewer_with(wide_book(w.columns), {end}, how), -1);
        EXPECT_EQ(view.top_line, 300 - text_rows + 1);
        ASSERT_EQ(run_viewer_with(wide_book(w.columns), {right}, how), -1);
        EXPECT_EQ(script::char_at(1, 4), 0xAE);
    }
}

// A hit stands on the middle text row of a window, on the eleventh on a PC screen.
TEST(WholeWindow, ASearchHitStandsOnTheMiddleRow)
{
    const struct {
        script::DisplayProfile profile;
        int hit_row;
    } cases[] = {
        {script::window(132, 42), 21}, {script::window(200, 60), 30}, {script::window(80, 30), 15},
        {script::window(80, 25), 12},  {script::window(80, 50), 12},  {script::window(80, 24), 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hit_row);
        std::vector<uint16_t> keys = {key('F')};
        for (char ch : std::string("Line 150")) keys.push_back(key(ch));
        keys.push_back(enter);
        keys.push_back(enter);
        ASSERT_EQ(run_viewer_with(wide_book(80), keys, {c.profile, {}}), -1);
        EXPECT_EQ(script::row_text(c.hit_row).substr(0, 9), "Line 150 ");
    }
}

TEST(WholeWindow, TheSectionMenuStandsInTheMiddle)
{
    TestBook book = wide_book(80);
    book.sections = {{"First", 1}, {"Second", 100}};
    for (const WindowSize w : window_sizes) {
        SCOPED_TRACE(std::to_string(w.columns) + "x" + std::to_string(w.rows));
        ASSERT_EQ(run_viewer_with(book, {}, {script::window(w.columns, w.rows), {}}), -1);
        const int left = (w.columns - 80) / 2;
        EXPECT_EQ(script::char_at(left + 1, w.rows / 2), 0xB3);
        EXPECT_EQ(script::char_at(left + 80, w.rows / 2), 0xB3);
        EXPECT_EQ(script::char_at(left + 1, w.rows), 0xC0);
        EXPECT_EQ(script::char_at(left + 80, w.rows), 0xD9);
    }
}

// The search prompt with "Line 1" typed; the window grows and a character
// is typed, then it shrinks to 80x24 and another is; the search then finds
// "Line 150" on the eleventh text row of that PC screen.
TEST(WholeWindow, AResizeMovesTheSearchPromptWithWhatWasTyped)
{
    std::vector<uint16_t> keys = {key('F')};
    for (char ch : std::string("Line 1")) keys.push_back(key(ch));
    const struct {
        WindowSize size;
        char typed;
    } steps[] = {{{132, 42}, '5'}, {{80, 24}, '0'}};
    std::vector<std::string> prompts, pages;
    size_t step = 0;
    ViewerRun how{script::window(80, 25), {}};
    how.on_idle = [&] {
        if (step > 0 && step <= std::size(steps)) {
            const int rows = steps[step - 1].size.rows;
            prompts.push_back(script::row_text(rows).substr(0, 24));
            pages.push_back(script::row_text(2).substr(0, 7) + "|" + script::row_text(rows - 1).substr(0, 8));
        }
        if (step < std::size(steps)) {
            script::resize_window(steps[step].size.columns, steps[step].size.rows);
            script::push_key(key(steps[step].typed));
        } else if (step == std::size(steps)) {
            script::push_key(enter);
            script::push_key(enter);
        }
        ++step;
    };
    ASSERT_EQ(run_viewer_with(wide_book(80), keys, how), -1);
    ASSERT_EQ(prompts.size(), std::size(steps));
    EXPECT_EQ(prompts[0], " Text to find: Line 15  ");
    EXPECT_EQ(prompts[1], " Text to find: Line 150 ");
    EXPECT_EQ(pages[0], "Line 1 |Line 40 ");
    EXPECT_EQ(pages[1], "Line 1 |Line 22 ");
    EXPECT_EQ(view.screen_rows, 24);
    EXPECT_EQ(script::row_text(12).substr(0, 9), "Line 150 ");
}

} // namespace
