// Bringing the terminal's screen to a wanted picture with few bytes: rows
// that moved reach it as one scroll (the one the program made, when it says
// so, else the best one found), then each row gets only its changed cells,
// an erase for a blank end, and a pen change only where the pen differs.
// Attributes, the hidden cursor and the scroll region of the last scroll
// stay as they are between updates.
#pragma once
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include "platform/pc.h"
#include "platform/terminal/capabilities.h"
#include "platform/terminal/cell_style.h"

namespace platform::terminal {

constexpr int most_screen_rows = max_screen_rows;
constexpr int most_screen_columns = max_screen_columns;

// A cell as the terminal shows it.
struct Look {
    uint16_t glyph = 0;   // Unicode; 0: not known
    Pen pen;
    // As Pen's: one 8-byte compare.
    [[gnu::always_inline]] bool operator==(const Look& other) const
    {
        uint64_t a, b;
        std::memcpy(&a, this, sizeof a);
        std::memcpy(&b, &other, sizeof b);
        return a == b;
    }
};
static_assert(sizeof(Look) == 8);   // no padding: rows compare and hash as memory
constexpr Look blank_look{u' ', Pen{}};   // what erasing leaves

// A screen's rows of cells, reached through row pointers so that a scroll
// moves pointers, not cells. A copy has rows of its own. The cells, room for
// the largest screen, lie on the heap, left as the system gives them until
// written: only the cells of the screen in use take memory and time.
struct CellRows {
    struct FreeCells {
        void operator()(Look* cells) const;
    };
    std::unique_ptr<Look[], FreeCells> store{new_cells()};
    Look* row[most_screen_rows];
    CellRows() { point_rows(); }
    CellRows(const CellRows& other) { *this = other; }
    CellRows& operator=(const CellRows& other);
    Look* operator[](int r) { return row[r]; }
    const Look* operator[](int r) const { return row[r]; }
    // Rows of width cells, one after the other: a narrow screen's rows
    // share pages.
    void point_rows(int width = most_screen_columns);
    static Look* new_cells();
};
// Rows top..bottom move up by `by` rows (down when negative); the rows they
// leave hold the cells of those moved out, for the caller to fill.
void move_rows(CellRows& rows, int top, int bottom, int by);
// The first rows rows' first cols cells filled with fill.
void fill_rows(CellRows& rows, const Look& fill, int rows_used, int cols_used);

// Rows top..bottom that moved up by `by` rows (down when negative) since the
// last update; by 0: none known.
struct RowsMoved {
    int top = 0, bottom = 0, by = 0;
};
// A move that lies within rows rows and keeps a row at least; none fits too.
bool move_fits(const RowsMoved& m, int rows);

// What the PC screen should look like.
struct Picture {
    int rows = 0;
    int cols = screen_columns;
    CellRows cells;
    RowsMoved moved;   // what the program says it scrolled
    // Rows known to hold what the last picture's did (moved as the program
    // says); the others are compared with what the terminal shows.
    bool unchanged[most_screen_rows] = {};
};

// What the terminal shows, as far as the writer knows.
struct TerminalView {
    int rows = 0, cols = 0;    // the terminal's size
    bool known = false;        // false: clear the screen before drawing
    CellRows cells;            // its top left part
    int row = -1, col = -1;    // the cursor; -1 not known
    Pen pen;
    bool pen_known = false;
    int cursor_shape = -1;     // 0 hidden, 1 normal, 2 block; -1 not known
    // The scroll region set in the terminal; bottom -1: the whole screen.
    int region_top = 0, region_bottom = -1;
    // The last pen changes made, kept for the same again (the text's and
    // the status line's pens take turns at every key); forgotten with the
    // view.
    struct PenChange {
        Pen from, to;
        bool known = false, made = false;
        std::string text;
    };
    PenChange pen_changes[4];
    int oldest_pen_change = 0;
};

// Nothing known: the next update clears the screen (and puts back the whole
// screen's scroll region) and draws every cell.
void forget_view(TerminalView& view, int rows, int cols);
// Appends to out what brings the view to the picture (its top left part
// that fits the terminal).
void update_view(TerminalView& view, const Capabilities& caps, const Picture& picture, std::string& out);
// Shows the cursor with a shape at (row, col), or hides it where it is; a
// terminal that cannot hide it has it moved to its bottom right cell.
void place_cursor(TerminalView& view, const Capabilities& caps, int shape, int row, int col, std::string& out);
// Puts back the modes a full-screen program (a child, or one before ours)
// may have left, which would move or change what is drawn: the scroll region
// over the whole screen, origin mode off (both on a terminal with scroll
// regions), then modes_in_place. The cursor is then anywhere.
void reset_modes(TerminalView& view, const Capabilities& caps, std::string& out);
// Those of them that leave the cursor where it is: automatic margins on,
// insert mode off, the keypad's normal keys, the normal character set (and
// its first half, ASCII on a terminal with scroll regions, shifted in).
std::string modes_in_place(const Capabilities& caps);
// The capabilities for drawing: a VT100-family sgr0 that also makes ASCII
// the first half of the character set (which the terminal was given at the
// start and keeps) resets the pen alone, 3 bytes shorter at every reset.
Capabilities with_plain_reset(const Capabilities& caps);
// Normal pen, the whole screen's scroll region, cursor shown at the bottom
// left: as the shell expects it.
void leave_view(TerminalView& view, const Capabilities& caps, std::string& out);

} // namespace platform::terminal
