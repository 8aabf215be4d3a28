#include "platform/terminal/screen_update.h"
#include <algorithm>
#include <cstdlib>
#include "platform/terminal/controls.h"
#include "platform/terminal/utf8.h"

namespace platform::terminal {

namespace {

bool has_attributes(const Pen& p) { return p.bold || p.blink || p.underline || p.reverse; }

void set_pen(TerminalView& v, const Capabilities& caps, const Pen& pen, std::string& out)
{
    out += pen_change(caps, v.pen, v.pen_known, pen);
    v.pen = pen;
    v.pen_known = true;
}

void move_to(TerminalView& v, const Capabilities& caps, int row, int col, std::string& out)
{
    if (v.row == row && v.col == col) return;
    if (!caps.msgr && (!v.pen_known || has_attributes(v.pen))) set_pen(v, caps, Pen{}, out);
    out += cursor_move(caps, v.row, v.col, row, col);
    v.row = row;
    v.col = col;
}

// The first column from which the row is blank to its end.
int blank_tail(const Look* row, int cols)
{
    int tail = cols;
    while (tail > 0 && row[tail - 1] == blank_look) --tail;
    return tail;
}

// About the bytes that bring a row from have to want: its changed cells
// before a blank end, a move, an erase.
int row_cost(const Look* have, const Look* want, int cols)
{
    constexpr int move_bytes = 4, erase_bytes = 3;
    const int tail = blank_tail(want, cols);
    int cost = 0;
    bool changed = false, erased = false;
    for (int c = 0; c < cols; ++c) {
        if (have[c] == want[c]) continue;
        changed = true;
        if (c < tail) cost += utf8_length(want[c].glyph);
        else erased = true;
    }
    return changed ? cost + move_bytes + (erased ? erase_bytes : 0) : 0;
}

uint64_t row_hash(const Look* row, int cols)
{
    uint64_t h = 1469598103934665603u;
    for (int c = 0; c < cols; ++c) {
        const Pen& p = row[c].pen;
        const uint64_t v = uint64_t{row[c].glyph} | uint64_t{p.fg} << 16 | uint64_t{p.bg} << 24 |
                           uint64_t{p.bold} << 32 | uint64_t{p.blink} << 33 | uint64_t{p.underline} << 34 |
                           uint64_t{p.reverse} << 35;
        h = (h ^ v) * 1099511628211u;
    }
    return h;
}

// Rows top..bottom move up by `by` rows (down when negative); the rows
// they leave come in blank. gain: about the bytes it saves.
struct Scroll {
    int top = 0, bottom = 0, by = 0;
    int gain = 0;
};

struct RowTable {
    uint64_t shown[most_screen_rows], wanted[most_screen_rows];
    int cost_now[most_screen_rows];     // from what is shown
    int cost_blank[most_screen_rows];   // from a blank row
};

RowTable row_table(const TerminalView& v, const Picture& p, int rows, int cols)
{
    Look blank_row[screen_columns];
    std::fill(blank_row, blank_row + screen_columns, blank_look);
    RowTable t;
    for (int r = 0; r < rows; ++r) {
        t.shown[r] = row_hash(v.cells[r], cols);
        t.wanted[r] = row_hash(p.cells[r], cols);
        t.cost_now[r] = row_cost(v.cells[r], p.cells[r], cols);
        t.cost_blank[r] = row_cost(blank_row, p.cells[r], cols);
    }
    return t;
}

// The scroll that saves the most: for every distance, each run of rows the
// terminal already shows that far away.
Scroll best_scroll(const TerminalView& v, const Picture& p, int rows, int cols)
{
    const RowTable t = row_table(v, p, rows, cols);
    const auto shown_at = [&](int r, int from) {
        return t.wanted[r] == t.shown[from] && std::equal(p.cells[r], p.cells[r] + cols, v.cells[from]);
    };
    Scroll best;
    for (int by = 1 - rows; by < rows; ++by) {
        if (by == 0) continue;
        const int end = std::min(rows, rows - by);
        for (int r = std::max(0, -by); r < end;) {
            if (!shown_at(r, r + by)) {
                ++r;
                continue;
            }
            const int first = r;
            int gain = 0;
            for (; r < end && shown_at(r, r + by); ++r) gain += t.cost_now[r];
            const int last = r - 1;
            Scroll s = by > 0 ? Scroll{first, last + by, by} : Scroll{first + by, last, by};
            const int first_blank = by > 0 ? last + 1 : s.top;
            const int last_blank = by > 0 ? s.bottom : first - 1;
            for (int q = first_blank; q <= last_blank; ++q) gain -= t.cost_blank[q] - t.cost_now[q];
            s.gain = gain;
            if (s.gain > best.gain) best = s;
        }
    }
    return best;
}

// n times: the counted form, else the single one repeated.
std::string counted(const std::string& one, const std::string& many, int n)
{
    if (n == 1 && !one.empty()) return one;
    if (!many.empty()) return format(many, n);
    std::string out;
    if (!one.empty())
        for (int i = 0; i < n; ++i) out += one;
    return out;
}

struct ScrollWay {
    std::string text;   // empty: the terminal has no way
    int row = -1, col = -1;   // the cursor after it
};

void offer(ScrollWay& best, const std::string& text, int row)
{
    if (!best.text.empty() && text.size() >= best.text.size()) return;
    best = {text, row, row < 0 ? -1 : 0};
}

// The shortest of the terminal's ways to make a scroll: deleting lines at
// the top (and inserting them back below the rows that move), or a scroll
// region, or the whole screen's scroll.
ScrollWay scroll_way(const TerminalView& v, const Capabilities& caps, const Scroll& s)
{
    const int n = std::abs(s.by);
    const bool to_bottom = s.bottom == v.rows - 1;
    const std::string dl = counted(caps.dl1, caps.dl, n), il = counted(caps.il1, caps.il, n);
    const std::string move = s.by > 0 ? counted(caps.ind, caps.indn, n) : counted(caps.ri, caps.rin, n);
    // Where lines are deleted, where they are inserted, where the scroll starts.
    const int cut = s.by > 0 ? s.top : s.bottom - n + 1;
    const int fill = s.by > 0 ? s.bottom - n + 1 : s.top;
    const int edge = s.by > 0 ? s.bottom : s.top;
    const auto from_here = [&](int row) { return cursor_move(caps, v.row, v.col, row, 0); };
    ScrollWay best;
    if (to_bottom && !(s.by > 0 ? dl : il).empty()) offer(best, from_here(s.top) + (s.by > 0 ? dl : il), s.top);
    if (to_bottom && s.top == 0 && !move.empty()) offer(best, from_here(edge) + move, edge);
    if (!dl.empty() && !il.empty())
        offer(best, from_here(cut) + dl + cursor_move(caps, cut, 0, fill, 0) + il, fill);
    if (!caps.csr.empty() && !move.empty())
        offer(best, format(caps.csr, s.top, s.bottom) + cursor_move(caps, -1, -1, edge, 0) + move +
                        format(caps.csr, 0, v.rows - 1), -1);
    return best;
}

void shift_rows(TerminalView& v, const Scroll& s)
{
    const int n = std::abs(s.by);
    if (s.by > 0) {
        for (int r = s.top; r + n <= s.bottom; ++r) std::copy_n(v.cells[r + n], screen_columns, v.cells[r]);
        for (int r = s.bottom - n + 1; r <= s.bottom; ++r) std::fill_n(v.cells[r], screen_columns, blank_look);
    } else {
        for (int r = s.bottom; r - n >= s.top; --r) std::copy_n(v.cells[r - n], screen_columns, v.cells[r]);
        for (int r = s.top; r < s.top + n; ++r) std::fill_n(v.cells[r], screen_columns, blank_look);
    }
}

// One scroll when it saves bytes; false when none does. The rows that come
// in are blank in the terminal's own colours, so the pen is reset first.
bool scroll_once(TerminalView& v, const Capabilities& caps, const Picture& p, int rows, int cols, std::string& out)
{
    const Scroll s = best_scroll(v, p, rows, cols);
    if (s.by == 0) return false;
    const ScrollWay way = scroll_way(v, caps, s);
    const size_t cost = pen_change(caps, v.pen, v.pen_known, Pen{}).size() + way.text.size();
    if (way.text.empty() || cost >= static_cast<size_t>(s.gain)) return false;
    set_pen(v, caps, Pen{}, out);
    out += way.text;
    v.row = way.row;
    v.col = way.col;
    shift_rows(v, s);
    return true;
}

void clear_screen(TerminalView& v, const Capabilities& caps, std::string& out)
{
    set_pen(v, caps, Pen{}, out);
    out += caps.clear;
    const bool cleared = !caps.clear.empty();
    for (auto& row : v.cells) std::fill_n(row, screen_columns, cleared ? blank_look : Look{});
    v.row = v.col = cleared ? 0 : -1;
    v.known = true;
}

// To (row, col) of the row being drawn, from the left: the cells passed are
// already right, and are written again when that is shorter than a move.
void reach(TerminalView& v, const Capabilities& caps, const Look* want, int row, int col, std::string& out)
{
    if (v.row == row && v.col == col) return;
    if (v.row == row && v.col >= 0 && v.col < col && v.pen_known) {
        size_t bytes = 0;
        int c = v.col;
        for (; c < col && want[c].pen == v.pen; ++c) bytes += utf8_length(want[c].glyph);
        if (c == col && bytes <= cursor_move(caps, v.row, v.col, row, col).size()) {
            for (c = v.col; c < col; ++c) append_utf8(out, want[c].glyph);
            v.col = col;
            return;
        }
    }
    move_to(v, caps, row, col, out);
}

void write_cell(TerminalView& v, const Capabilities& caps, const Look& look, int row, int col, std::string& out)
{
    set_pen(v, caps, look.pen, out);
    // The bottom right cell of a terminal that wraps at once would scroll
    // the screen: written with the margins off, or not at all.
    const bool scrolls = row == v.rows - 1 && col == v.cols - 1 && caps.am && !caps.xenl;
    const bool margins_off = scrolls && !caps.rmam.empty() && !caps.smam.empty();
    if (margins_off) out += caps.rmam;
    if (!scrolls || margins_off) append_utf8(out, look.glyph);
    if (margins_off) out += caps.smam;
    v.cells[row][col] = look;
    v.col = col + 1;
    if (v.col == v.cols) v.row = v.col = -1;   // at the margin the terminals differ
}

// An erase for the blank end of a row, when it is shorter than writing the
// blanks that changed.
bool erase_saves(const TerminalView& v, const Capabilities& caps, const Look* have, const Look* want,
                 int tail, int last)
{
    if (caps.el.empty() || tail > last) return false;
    size_t blanks = 0;
    for (int c = tail; c <= last; ++c) blanks += have[c] == want[c] ? 0 : 1;
    return blanks > caps.el.size() + pen_change(caps, v.pen, v.pen_known, Pen{}).size();
}

void update_row(TerminalView& v, const Capabilities& caps, const Look* want, int row, int cols, std::string& out)
{
    Look* have = v.cells[row];
    int first = 0;
    while (first < cols && have[first] == want[first]) ++first;
    if (first == cols) return;
    int last = cols - 1;
    while (have[last] == want[last]) --last;
    const int tail = blank_tail(want, cols);
    const bool erase = erase_saves(v, caps, have, want, tail, last);
    const int end = erase ? tail : last + 1;
    for (int col = first; col < end; ++col) {
        if (have[col] == want[col]) continue;
        reach(v, caps, want, row, col, out);
        write_cell(v, caps, want[col], row, col, out);
    }
    if (!erase) return;
    reach(v, caps, want, row, tail, out);
    set_pen(v, caps, Pen{}, out);
    out += caps.el;
    std::fill(have + tail, have + cols, blank_look);
}

} // namespace

void forget_view(TerminalView& view, int rows, int cols)
{
    view.rows = rows;
    view.cols = cols;
    view.known = false;
    for (auto& row : view.cells) std::fill_n(row, screen_columns, Look{});
    view.row = view.col = -1;
    view.pen_known = false;
    view.cursor_shape = -1;
}

void update_view(TerminalView& view, const Capabilities& caps, const Picture& picture, std::string& out)
{
    const int rows = std::min({picture.rows, view.rows, most_screen_rows});
    const int cols = std::min(screen_columns, view.cols);
    if (!view.known) {
        clear_screen(view, caps, out);
    } else {
        constexpr int most_scrolls = 3;
        for (int i = 0; i < most_scrolls && scroll_once(view, caps, picture, rows, cols, out); ++i) {}
    }
    for (int r = 0; r < rows; ++r) update_row(view, caps, picture.cells[r], r, cols, out);
}

void place_cursor(TerminalView& view, const Capabilities& caps, int shape, int row, int col, std::string& out)
{
    if (shape != view.cursor_shape) {
        if (shape == 0) {
            out += caps.civis;
        } else if (shape == 1 || caps.cvvis.empty()) {
            out += caps.cnorm;
        } else {
            if (view.cursor_shape != 1) out += caps.cnorm;   // some terminals' block shape alone stays hidden
            out += caps.cvvis;
        }
        view.cursor_shape = shape;
    }
    if (shape != 0) move_to(view, caps, row, col, out);
}

void reset_modes(TerminalView& view, const Capabilities& caps, std::string& out)
{
    constexpr char origin_mode_off[] = "\033[?6l";
    constexpr char shift_in[] = "\017";
    if (!caps.csr.empty()) out += origin_mode_off + format(caps.csr, 0, view.rows - 1);
    out += caps.smam + caps.rmir + caps.rmkx;
    if (!caps.rmacs.empty()) out += caps.rmacs + shift_in;
    view.row = view.col = -1;
}

void leave_view(TerminalView& view, const Capabilities& caps, std::string& out)
{
    set_pen(view, caps, Pen{}, out);
    move_to(view, caps, view.rows - 1, 0, out);
    if (view.cursor_shape != 1) out += caps.cnorm;
    view.cursor_shape = 1;
}

} // namespace platform::terminal
