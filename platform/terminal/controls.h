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

// From (from_row, from_col), -1 when not known, to (row, col); 0-based.
std::string cursor_move(const Capabilities& caps, int from_row, int from_col, int row, int col,
                        Margins margins = {});

} // namespace platform::terminal
