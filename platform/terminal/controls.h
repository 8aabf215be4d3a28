// The control strings for a change of pen and for a cursor move: of the ways
// the terminal offers, the shortest.
#pragma once
#include <string>
#include "platform/terminal/capabilities.h"
#include "platform/terminal/cell_style.h"

namespace platform::terminal {

// From the pen the terminal has (known false: it may have any) to another.
std::string pen_change(const Capabilities& caps, const Pen& from, bool known, const Pen& to);
// The scroll region's top and bottom rows (0-based): a relative move down
// stops at its bottom, and a line feed there scrolls it; a move up stops at
// its top.
struct Margins {
    int top = 0, bottom = 1 << 30;
};

// One way along an axis, costed before it is made: count copies of a
// step, or a template made with its parameter; no cap: stay.
struct Motion {
    const std::string* cap = nullptr;
    int p = 0;
    int count = 0;   // copies of *cap; 0: *cap made with p
    size_t length = 0;
    bool found = false;
};
// The shortest cursor move, costed before it is made: first (cr or home),
// then the motions along the column and the row; or, absolute, first made
// with row and col. Not found: the terminal has no way.
struct CursorMove {
    const std::string* first = nullptr;
    Motion down, across;
    size_t length = 0;
    bool found = false;
    bool absolute = false;
    int row = 0, col = 0;
};

// From (from_row, from_col), -1 when not known, to (row, col); 0-based.
CursorMove plan_cursor_move(const Capabilities& caps, int from_row, int from_col, int row, int col,
                            Margins margins = {});
void append_cursor_move(std::string& out, const CursorMove& move);
// The planned move's text.
std::string cursor_move(const Capabilities& caps, int from_row, int from_col, int row, int col,
                        Margins margins = {});

} // namespace platform::terminal
