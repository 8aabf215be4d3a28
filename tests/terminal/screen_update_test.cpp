// The screen writer: whatever the change, a terminal that obeys its bytes
// shows the wanted picture; and the usual changes cost few bytes (a scroll
// for rows that moved, no resets when nothing changed).
#include <gtest/gtest.h>
#include <random>
#include "platform/terminal/screen_update.h"
#include "test_terminal.h"

using namespace platform::terminal;
using test_terminal::pen;
using platform::screen_columns;
using test_terminal::Terminal;

namespace {

// Where the wanted cursor is, and its shape (0 hidden).
struct Wanted {
    Picture picture;
    int shape = 0, row = 0, col = 0;
};

void put_text(Picture& p, int row, int col, const std::u16string& text, const Pen& with)
{
    for (char16_t ch : text)
        if (col < p.cols) p.cells[row][col++] = Look{static_cast<uint16_t>(ch), with};
}

void blank_rows(Picture& p, int from, int to)
{
    for (int r = from; r <= to; ++r) std::fill_n(p.cells[r], p.cols, blank_look);
}

// Random screens and the changes a program makes to them.
struct Changes {
    std::mt19937 random{20240611};
    bool colours;

    int below(int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); }

    Pen any_pen()
    {
        Pen p;
        switch (below(7)) {
        case 0: p = pen(0, 7); break;
        case 1: p = pen(15, 4); break;
        case 2: p = pen(11, default_colour, true); break;
        case 3: p.reverse = true; break;
        case 4: p.underline = true; break;
        case 5: p = pen(12, 1); p.blink = true; break;
        default: break;
        }
        if (!colours) p.fg = p.bg = default_colour;
        return p;
    }

    char16_t glyph()
    {
        static const std::u16string glyphs = u"abcdefghij klmnop qrstuvwxyz éü│░☺ ";
        return glyphs[static_cast<size_t>(below(static_cast<int>(glyphs.size())))];
    }

    std::u16string words(int most)
    {
        std::u16string s(static_cast<size_t>(below(most + 1)), u' ');
        for (auto& ch : s) ch = glyph();
        return s;
    }

    void text_row(Picture& p, int row)
    {
        std::fill_n(p.cells[row], p.cols, blank_look);
        put_text(p, row, 0, words(p.cols), Pen{});
    }

    void new_screen(Picture& p)
    {
        std::fill_n(p.cells[0], p.cols, Look{u' ', any_pen()});
        put_text(p, 0, 1, words(40), p.cells[0][0].pen);
        for (int r = 1; r < p.rows - 1; ++r) text_row(p, r);
        const Pen status = any_pen();
        std::fill_n(p.cells[p.rows - 1], p.cols, Look{u' ', status});
        put_text(p, p.rows - 1, 1, words(p.cols - 2), status);
    }

    // Rows top..bottom move by n (up when positive); new text comes in. The
    // program says so, or not.
    void scroll(Picture& p, int top, int bottom, int n, bool told)
    {
        if (told) p.moved = {top, bottom, n};
        Picture old = p;
        for (int r = top; r <= bottom; ++r) {
            const int from = r + n;
            if (from >= top && from <= bottom) std::copy_n(old.cells[from], p.cols, p.cells[r]);
            else text_row(p, r);
        }
    }

    void change(Wanted& w)
    {
        Picture& p = w.picture;
        const int text_rows = p.rows - 2;
        p.moved = {};
        switch (below(8)) {
        case 0: scroll(p, 1, p.rows - 2, below(2) ? 1 : -1, true); break;
        case 1: scroll(p, 1, p.rows - 2, (below(2) ? 1 : -1) * (1 + below(text_rows - 1)), below(2)); break;
        case 2: {
            const int top = below(p.rows), bottom = top + below(p.rows - top);
            if (bottom > top) scroll(p, top, bottom, (below(2) ? 1 : -1) * (1 + below(bottom - top)), below(2));
            break;
        }
        case 3:
            for (int i = below(12); i >= 0; --i)
                p.cells[below(p.rows)][below(p.cols)] = Look{glyph(), any_pen()};
            break;
        case 4: text_row(p, 1 + below(text_rows)); break;
        case 5: blank_rows(p, below(p.rows), below(p.rows)); break;
        case 6: new_screen(p); break;
        default: break;   // nothing changes
        }
        w.shape = below(3);
        w.row = below(p.rows);
        w.col = below(p.cols);
    }
};

std::string update(TerminalView& view, const Capabilities& caps, const Wanted& w)
{
    std::string out;
    update_view(view, caps, w.picture, out);
    place_cursor(view, caps, w.shape, w.row, w.col, out);
    return out;
}

void expect_shown(const Terminal& t, const Wanted& w, const std::string& what)
{
    const Picture& p = w.picture;
    for (int r = 0; r < t.rows; ++r)
        for (int c = 0; c < t.cols; ++c) {
            const Look wanted = r < p.rows && c < p.cols ? p.cells[r][c] : blank_look;
            const Look& shown = t.at(r, c);
            ASSERT_TRUE(shown == wanted) << what << ": row " << r << " column " << c << " shows "
                                         << shown.glyph << ", wanted " << wanted.glyph;
        }
    ASSERT_EQ(t.cursor_visible, w.shape != 0) << what;
    if (w.shape == 0) return;
    ASSERT_EQ(t.row, w.row) << what;
    ASSERT_EQ(t.col, w.col) << what;
}

struct TerminalSetup {
    const char* name;
    Capabilities caps;
    int terminal_rows, terminal_cols, picture_rows;
    int picture_cols = screen_columns;
};

Capabilities without_scrolling()
{
    Capabilities c = test_terminal::xterm_like();
    c.csr = c.indn = c.rin = c.il = c.il1 = c.dl = c.dl1 = c.el = c.vpa = c.hpa = "";
    return c;
}

Capabilities region_only_wrapping_at_once()
{
    Capabilities c = test_terminal::xterm_like();
    c.il = c.il1 = c.dl = c.dl1 = c.indn = c.rin = "";
    c.xenl = false;
    c.msgr = false;
    return c;
}

// Automatic margins that wrap at once and cannot be turned off (as ansi's):
// the bottom right cell is reached by inserting, with a count or in insert mode.
Capabilities margins_always_on(bool insert_mode)
{
    Capabilities c = test_terminal::xterm_like();
    c.xenl = false;
    c.smam = c.rmam = "";
    (insert_mode ? c.ich : c.smir) = "";
    return c;
}

Capabilities monochrome()
{
    Capabilities c = test_terminal::xterm_like();
    c.setaf = c.setab = c.op = "";
    c.colours = 0;
    return c;
}

TEST(ScreenUpdate, ATerminalThatObeysTheBytesShowsThePicture)
{
    const TerminalSetup setups[] = {
        {"xterm-like 80x25", test_terminal::xterm_like(), 25, 80, 25},
        {"a larger terminal", test_terminal::xterm_like(), 30, 100, 25},
        {"50 rows", test_terminal::xterm_like(), 50, 80, 50},
        {"only cursor addressing", without_scrolling(), 25, 80, 25},
        {"a scroll region, wrapping at once", region_only_wrapping_at_once(), 25, 80, 25},
        {"no colours", monochrome(), 25, 80, 25},
        {"margins always on, inserting a blank", margins_always_on(false), 25, 80, 25},
        {"margins always on, in insert mode", margins_always_on(true), 25, 80, 25},
        // Windows used whole, of other widths.
        {"a 132x42 window", test_terminal::xterm_like(), 42, 132, 42, 132},
        {"a 300x200 window", test_terminal::xterm_like(), 200, 300, 200, 300},
        {"a 100x30 window wrapping at once", region_only_wrapping_at_once(), 30, 100, 30, 100},
        {"a 200x60 window, margins always on", margins_always_on(false), 60, 200, 60, 200},
        {"a 200x60 window, only cursor addressing", without_scrolling(), 60, 200, 60, 200},
    };
    for (const TerminalSetup& s : setups) {
        Terminal terminal(s.terminal_rows, s.terminal_cols, s.caps.xenl);
        TerminalView view;
        forget_view(view, s.terminal_rows, s.terminal_cols);
        Changes changes{.colours = s.caps.colours > 0};
        Wanted w;
        w.picture.rows = s.picture_rows;
        w.picture.cols = s.picture_cols;
        changes.new_screen(w.picture);
        for (int step = 0; step < 300; ++step) {
            terminal.feed(update(view, s.caps, w));
            expect_shown(terminal, w, std::string(s.name) + ", step " + std::to_string(step));
            if (HasFatalFailure()) return;
            changes.change(w);
        }
        std::string out;
        leave_view(view, s.caps, out);
        terminal.feed(out);
        EXPECT_EQ(terminal.top, 0) << s.name << ": a scroll region was left set";
        EXPECT_EQ(terminal.bottom, terminal.rows - 1) << s.name;
    }
}

// A viewer's page: a title, text rows, a status row with a line number.
Wanted page(int first_line)
{
    Wanted w;
    w.picture.rows = 25;
    std::fill_n(w.picture.cells[0], screen_columns, Look{u' ', pen(0, 7)});
    put_text(w.picture, 0, 1, u"Largest book", pen(0, 7));
    for (int r = 1; r < 24; ++r) {
        blank_rows(w.picture, r, r);
        const std::string n = std::to_string(first_line + r);
        put_text(w.picture, r, 0, u"line " + std::u16string(n.begin(), n.end()) + u" of the book's text, wrapped", Pen{});
    }
    std::fill_n(w.picture.cells[24], screen_columns, Look{u' ', pen(0, 7)});
    const std::string n = std::to_string(first_line);
    put_text(w.picture, 24, 1, u"L: " + std::u16string(n.begin(), n.end()), pen(0, 7));
    return w;
}

// page(first_line) reached by the Down the program tells of.
Wanted told_down(int first_line)
{
    Wanted w = page(first_line);
    w.picture.moved = {1, 23, 1};
    return w;
}

TEST(ScreenUpdate, UsualChangesCostFewBytes)
{
    const Capabilities caps = test_terminal::xterm_like();
    struct Case {
        const char* what;
        std::vector<Wanted> steps;   // the first is drawn, the others count
        size_t most_bytes;           // for each, on average
    };
    Wanted shorter = page(100);
    blank_rows(shorter.picture, 5, 5);
    put_text(shorter.picture, 5, 0, u"short", Pen{});
    Wanted cell = page(100);
    cell.picture.cells[24][79] = Look{u'*', pen(15, 4)};
    const Case cases[] = {
        {"nothing changed", {page(100), page(100)}, 0},
        // The new row of 36 characters, the scroll and the status digit; no repaint.
        {"one row scrolled in, as told",
         {page(100), told_down(101), told_down(102), told_down(103), told_down(104), told_down(105)}, 36 + 17},
        {"one row scrolled in, found", {page(100), page(101)}, 36 + 35},
        {"one cell in its own colours", {page(100), cell}, 20},
        {"a row cut short", {page(100), shorter}, 5 + 15},
    };
    for (const Case& c : cases) {
        Terminal terminal(25, 80);
        TerminalView view;
        forget_view(view, 25, 80);
        terminal.feed(update(view, caps, c.steps[0]));
        std::string bytes;
        for (size_t i = 1; i < c.steps.size(); ++i) bytes += update(view, caps, c.steps[i]);
        terminal.feed(bytes);
        expect_shown(terminal, c.steps.back(), c.what);
        EXPECT_LE(bytes.size(), c.most_bytes * (c.steps.size() - 1)) << c.what << ": " << testing::PrintToString(bytes);
    }
}

TEST(ScreenUpdate, AToldScrollCostsNoMoreThanRedrawingTheRows)
{
    // Rows 1..4 each a digit from the next, moved up a row: each row moved
    // costs a move and a digit to redraw, together less than a scroll.
    const auto numbered = [](int first) {
        Wanted w = page(100);
        for (int r = 1; r <= 4; ++r) {
            blank_rows(w.picture, r, r);
            put_text(w.picture, r, 0, u"row", Pen{});
            w.picture.cells[r][3] = Look{static_cast<uint16_t>(u'0' + first + r), Pen{}};
        }
        return w;
    };
    Wanted told = numbered(1);
    told.picture.moved = {1, 4, 1};
    std::fill_n(told.picture.unchanged, 25, true);
    told.picture.unchanged[4] = false;
    const Capabilities caps = test_terminal::xterm_like();
    const auto bytes_for = [&](const Wanted& w) {
        Terminal terminal(25, 80);
        TerminalView view;
        forget_view(view, 25, 80);
        terminal.feed(update(view, caps, numbered(0)));
        const std::string bytes = update(view, caps, w);
        terminal.feed(bytes);
        expect_shown(terminal, w, testing::PrintToString(bytes));
        return bytes;
    };
    const std::string redrawn = bytes_for(numbered(1)), scrolled = bytes_for(told);
    EXPECT_LE(scrolled.size(), redrawn.size()) << testing::PrintToString(scrolled);
}

TEST(ScreenUpdate, ATextCursorAwayFromTheScrollStaysRightThroughDowns)
{
    // The status row is drawn before every other scroll, in the pen the
    // last update left, and takes the cursor from the text row it is shown
    // in; without absolute moves along one axis, the ways to the scroll's
    // row are relative.
    Capabilities caps = test_terminal::xterm_like();
    caps.vpa = caps.hpa = "";
    Terminal terminal(25, 80);
    TerminalView view;
    forget_view(view, 25, 80);
    for (int line = 100; line < 106; ++line) {
        Wanted w = line == 100 ? page(line) : told_down(line);
        w.shape = 1;
        w.row = 10;
        w.col = 40;
        terminal.feed(update(view, caps, w));
        expect_shown(terminal, w, "line " + std::to_string(line));
    }
}

TEST(ScreenUpdate, APenResetLeavesOutTheAsciiSetOnlyOnVt100Terminals)
{
    struct Case {
        const char* what;
        const char* sgr0;
        bool scroll_region;
        const char* wanted;
    } const cases[] = {
        {"xterm's reset", "\033(B\033[m", true, "\033[m"},
        {"without scroll regions", "\033(B\033[m", false, "\033(B\033[m"},
        {"a reset with a shift in", "\033[m\017", true, "\033[m\017"},
        {"the designation alone", "\033(B", true, "\033(B"},
    };
    for (const Case& c : cases) {
        Capabilities caps = test_terminal::xterm_like();
        caps.sgr0 = c.sgr0;
        if (!c.scroll_region) caps.csr = "";
        EXPECT_EQ(with_plain_reset(caps).sgr0, c.wanted) << c.what;
    }
}

TEST(ScreenUpdate, ACursorThatCannotHideStaysInTheBottomRightCell)
{
    // As vt100's: the cursor shows wherever it is left, so it is left in one cell.
    Capabilities caps = test_terminal::xterm_like();
    caps.civis = "";
    Wanted cell = told_down(101);
    cell.picture.cells[10][40] = Look{u'*', pen(15, 4)};
    struct Step {
        const char* what;
        Wanted wanted;
        bool redraw;
    };
    const Step steps[] = {
        {"a full redraw", page(100), true},
        {"Down", told_down(101), false},
        {"a cell inside a row", cell, false},
        {"nothing changed", cell, false},
        {"a full redraw again", cell, true},
    };
    Terminal terminal(25, 80);
    TerminalView view;
    for (const Step& s : steps) {
        if (s.redraw) forget_view(view, 25, 80);
        terminal.feed(update(view, caps, s.wanted));
        expect_shown(terminal, Wanted{s.wanted.picture, 1, 24, 79}, s.what);
    }
}

} // namespace
