// Pen changes and cursor moves: the shortest the terminal allows.
#include <gtest/gtest.h>
#include "platform/terminal/controls.h"
#include "platform/terminal/capabilities.h"
#include "test_terminal.h"
#include <term.h>   // last: it defines macros of common names

using namespace platform::terminal;
using test_terminal::pen;

namespace {

TEST(Controls, PenChangesSendOnlyWhatDiffers)
{
    const Capabilities caps = test_terminal::xterm_like();
    struct Case {
        const char* what;
        Pen from;
        bool known;
        Pen to;
        const char* sent;
    };
    const Case cases[] = {
        {"the same pen", pen(0, 7), true, pen(0, 7), ""},
        {"both colours, one sequence", Pen{}, true, pen(0, 7), "\033[30;47m"},
        {"one colour", pen(1, 0), true, pen(1, 4), "\033[44m"},
        {"bright colours", Pen{}, true, pen(15, 12), "\033[97;104m"},
        {"back to the terminal's colours: a reset is shorter", pen(0, 7), true, Pen{}, "\033[m"},
        {"bold added", pen(3, 0), true, pen(3, 0, true), "\033[1m"},
        {"bold taken away: only a reset does it", pen(3, 0, true), true, pen(3, 0), "\033[m\033[33;40m"},
        {"from an unknown pen", Pen{}, false, pen(2, default_colour), "\033[m\033[32m"},
    };
    for (const Case& c : cases) EXPECT_EQ(pen_change(caps, c.from, c.known, c.to), c.sent) << c.what;
}

TEST(Controls, CursorMovesTakeTheShortestWay)
{
    const Capabilities caps = test_terminal::xterm_like();
    struct Case {
        const char* what;
        int from_row, from_col, row, col;
        const char* sent;
    };
    const Case cases[] = {
        {"from nowhere known", -1, -1, 4, 7, "\033[5;8H"},
        {"one to the right", 3, 10, 3, 11, "\033[C"},
        {"the start of the next row", 3, 46, 4, 0, "\r\n"},
        {"the next row's start from the second column", 3, 1, 4, 0, "\n\b"},
        {"the next row's start from the first", 3, 0, 4, 0, "\n"},
        {"the row's start", 3, 46, 3, 0, "\r"},
        {"the row's start from the second column", 3, 1, 3, 0, "\b"},
        {"straight down", 3, 5, 4, 5, "\n"},
        {"near the top left", 24, 8, 1, 0, "\033[H\n"},
        {"along the row", 10, 2, 10, 9, "\033[7C"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cursor_move(caps, c.from_row, c.from_col, c.row, c.col), c.sent) << c.what;
}

// Each template is measured as it comes out, whatever its form: one with
// other codes, or another at the same place in a later description.
TEST(Controls, CursorMovesAreMeasuredAsTheTemplatesComeOut)
{
    struct Case {
        const char* what;
        const char* cup;
        int col;
        const char* sent;   // to (0, col) from nowhere known
    };
    const Case cases[] = {
        {"a VT100's, shorter than the top left and a column", "\033[%i%p1%d;%p2%dH", 7, "\033[1;8H"},
        {"as long as those: they come first", "\033&a%p1%dy%p2%dC", 7, "\033[H\033[8G"},
        {"adding by its own codes", "\033[%p1%{1}%+%d;%p2%{1}%+%dH", 7, "\033[1;8H"},
        {"adding one once, however often %i stands", "\033[%i%i%p1%d;%p2%dH", 8, "\033[1;9H"},
    };
    for (const Case& c : cases) {
        Capabilities caps = test_terminal::xterm_like();
        caps.cup = c.cup;
        EXPECT_EQ(cursor_move(caps, -1, -1, 0, c.col), c.sent) << c.what;
    }
}

// Templates of plain decimal parameters are made without the terminal
// library; these and every other come out as it makes them.
TEST(Controls, TemplatesComeOutAsTheTerminalLibraryMakesThem)
{
    const char* templates[] = {
        "\033[%i%p1%d;%p2%dH", "\033[%i%i%p1%d;%p2%dr", "\033[%p1%dC", "%p2%d/%p1%d%%", "",
        "\033[%?%p1%{8}%<%t3%p1%d%e38;5;%p1%d%;m", "\033[%p1%c",
        // Conversions: flags (a '-' only after ':'), width, precision; a
        // width past 10000 or a second '.' leaves a plain one.
        "%p1%:-4d|%p2%#x|%p1%#o|%p2% d|%p1%.3d|%p2%5.2X|%p1%:+d|%p1%20000d|%p1%1.2.3d|%p1%-5d",
        "%p1%c%'x'%c%{65}%c%{300}%c",
        "%p1%p2%+%d,%p1%p2%-%d,%p1%p2%*%d,%p1%p2%/%d,%p1%p2%m%d,%p1%{0}%/%d,%p1%{0}%m%d",
        "%p1%p2%&%d,%p1%p2%|%d,%p1%p2%^%d,%p1%~%d,%p1%!%d,%p1%p2%A%d,%p1%{0}%O%d",
        "%?%p1%p2%=%t=%e%p1%p2%>%t>%e<%;|%?%p1%{8}%<%t%?%p1%{4}%<%tlow%emid%;%ehigh%;",
        "%p1%Pa%p2%Pb%gb%ga%-%d,%gz%d,%p2%PA%gA%d",
        // A stack of 20: the 21st push is dropped; an empty one pops 0.
        "%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p2%d,%d|%p1%d%d%d",
        // No text parameters: %s shows an empty text, %l gives 0.
        "%{5}%s|%{5}%3s|%{5}%l%d|%p1%d", "%p1%{12x%d%e%d%;%d%?",
    };
    for (const char* t : templates)
        for (int p : {0, 1, 9, 10, 99, 255})
            EXPECT_EQ(format(t, p, p / 2 + 3), tiparm(t, p, p / 2 + 3)) << t << " " << p;
}

} // namespace
