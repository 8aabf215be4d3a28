// A terminal for the screen writer's tests: it obeys the control sequences
// of an xterm-like set of capabilities and keeps the cells they leave, so a
// test can compare what a terminal would show with the wanted picture.
#pragma once
#include <string>
#include <vector>
#include "platform/terminal/capabilities.h"
#include "platform/terminal/screen_update.h"

namespace test_terminal {

// A pen of these colours, bold or not.
inline platform::terminal::Pen pen(uint8_t fg, uint8_t bg, bool bold = false)
{
    platform::terminal::Pen p;
    p.fg = fg;
    p.bg = bg;
    p.bold = bold;
    return p;
}

using platform::terminal::Capabilities;
using platform::terminal::Look;
using platform::terminal::Pen;

// Every capability the writer can use, in xterm's forms, 16 colours.
Capabilities xterm_like();

struct Terminal {
    int rows, cols;
    bool xenl;                      // a character in the last column waits to wrap
    std::vector<Look> cells;
    int row = 0, col = 0;
    bool wrap_pending = false;
    bool autowrap = true;
    bool insert = false;            // insert mode
    int top = 0, bottom = 0;        // the scroll region
    Pen pen;
    bool cursor_visible = true;

    Terminal(int rows, int cols, bool xenl = true);
    const Look& at(int r, int c) const { return cells[r * cols + c]; }
    void feed(const std::string& bytes);
};

} // namespace test_terminal
