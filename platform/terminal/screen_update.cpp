#include "platform/terminal/screen_update.h"
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include "common/text/hosted/utf8_string.h"
#include "common/text/utf8_cp437.h"
#include "platform/terminal/controls.h"

namespace platform::terminal {

namespace {

constexpr char ascii_first_half[] = "\033(B";

bool has_attributes(const Pen& p) { return p.bold || p.blink || p.underline || p.reverse; }

// What changes the terminal's pen to another, made once for the last few.
const std::string& pen_change_to(TerminalView& v, const Capabilities& caps, const Pen& to)
{
    for (const TerminalView::PenChange& k : v.pen_changes)
        if (k.made && k.known == v.pen_known && k.from == v.pen && k.to == to) return k.text;
    TerminalView::PenChange& k = v.pen_changes[v.oldest_pen_change];
    v.oldest_pen_change = (v.oldest_pen_change + 1) % std::size(v.pen_changes);
    k = {v.pen, to, v.pen_known, true, pen_change(caps, v.pen, v.pen_known, to)};
    return k.text;
}

void set_pen(TerminalView& v, const Capabilities& caps, const Pen& pen, std::string& out)
{
    if (v.pen_known && v.pen == pen) return;   // every cell asks
    out += pen_change_to(v, caps, pen);
    v.pen = pen;
    v.pen_known = true;
}

bool region_set(const TerminalView& v) { return v.region_bottom >= 0; }

Margins margins_of(const TerminalView& v) { return region_set(v) ? Margins{v.region_top, v.region_bottom} : Margins{}; }

CursorMove motion(const TerminalView& v, const Capabilities& caps, int row, int col)
{
    return plan_cursor_move(caps, v.row, v.col, row, col, margins_of(v));
}

// The cursor moved to (row, col) by the move found for it.
void move_by(TerminalView& v, const Capabilities& caps, const CursorMove& move, int row, int col, std::string& out)
{
    if (!caps.msgr && (!v.pen_known || has_attributes(v.pen))) set_pen(v, caps, Pen{}, out);
    append_cursor_move(out, move);
    v.row = row;
    v.col = col;
}

void move_to(TerminalView& v, const Capabilities& caps, int row, int col, std::string& out)
{
    if (v.row == row && v.col == col) return;
    move_by(v, caps, motion(v, caps, row, col), row, col, out);
}

// The whole screen as the scroll region again; where the cursor goes then,
// terminals differ.
void reset_region(TerminalView& v, const Capabilities& caps, std::string& out)
{
    if (!region_set(v)) return;
    out += format(caps.csr, 0, v.rows - 1);
    v.region_top = 0;
    v.region_bottom = -1;
    v.row = v.col = -1;
}

// Scrolled-in cells are blank in the terminal's own colours only with a pen
// of its own background (many terminals fill them with the pen's, whatever
// their description says); and some terminals' cursor may not move with
// attributes on.
bool scroll_needs_pen_reset(const TerminalView& v, const Capabilities& caps)
{
    return !v.pen_known || v.pen.bg != default_colour || v.pen.reverse || (!caps.msgr && has_attributes(v.pen));
}

bool same_cells(const Look* a, const Look* b, int cols) { return std::memcmp(a, b, cols * sizeof(Look)) == 0; }

// A row as erasing leaves it, made at the first use: a constant row of the
// widest screen would take its every byte in the program's file.
const Look* blank_row()
{
    alignas(Look) static unsigned char cells[most_screen_columns * sizeof(Look)];
    static Look* row = nullptr;
    if (row == nullptr) {
        row = reinterpret_cast<Look*>(cells);
        std::uninitialized_fill_n(row, most_screen_columns, blank_look);
    }
    return row;
}

// Cells are passed a block at a time, one compare of memory each, and then
// one at a time: a wide screen's rows are mostly blank, or the same.
constexpr int block_cells = 16;

// The first column from which the row is blank to its end.
int blank_tail(const Look* row, int cols)
{
    const Look* blank = blank_row();
    int tail = cols;
    while (tail >= block_cells && same_cells(row + tail - block_cells, blank, block_cells)) tail -= block_cells;
    while (tail > 0 && row[tail - 1] == blank_look) --tail;
    return tail;
}

// The first column where rows a and b differ (cols when none), and the
// last (-1 when none).
int first_difference(const Look* a, const Look* b, int cols)
{
    int c = 0;
    while (c + block_cells <= cols && same_cells(a + c, b + c, block_cells)) c += block_cells;
    while (c < cols && a[c] == b[c]) ++c;
    return c;
}

int last_difference(const Look* a, const Look* b, int cols)
{
    int c = cols;
    while (c >= block_cells && same_cells(a + c - block_cells, b + c - block_cells, block_cells)) c -= block_cells;
    while (c > 0 && a[c - 1] == b[c - 1]) --c;
    return c - 1;
}

// About the bytes that bring a row to want, from have (now) and from a
// blank row: its changed cells before a blank end, a move, an erase.
struct RowCosts {
    int now = 0, blank = 0;
};

RowCosts row_costs(const Look* have, const Look* want, int cols)
{
    constexpr int move_bytes = 4, erase_bytes = 3;
    const int tail = blank_tail(want, cols);
    RowCosts k;
    bool changed = false;
    for (int c = 0; c < tail; ++c) {
        const bool differs = have[c] != want[c], shows = want[c] != blank_look;
        if (!differs && !shows) continue;
        const int bytes = utf8_length(want[c].glyph);
        if (differs) k.now += bytes;
        if (shows) k.blank += bytes;
        changed |= differs;
    }
    // Past the tail only blanks are wanted.
    const bool erased = !same_cells(have + tail, blank_row(), cols - tail);
    k.now = changed || erased ? k.now + move_bytes + (erased ? erase_bytes : 0) : 0;
    k.blank = tail > 0 ? k.blank + move_bytes : 0;
    return k;
}

uint64_t row_hash(const Look* row, int cols)
{
    // The cells before the blank end and where it starts; two cells a
    // step, mixed once at the end: the low bits, which choose the bucket,
    // then depend on every bit.
    cols = blank_tail(row, cols);
    uint64_t h = 1469598103934665603u ^ static_cast<uint64_t>(cols), g = 0;
    int c = 0;
    for (; c + 1 < cols; c += 2) {
        uint64_t v, w;
        std::memcpy(&v, &row[c], sizeof v);
        std::memcpy(&w, &row[c + 1], sizeof w);
        h = (h ^ v) * 1099511628211u;
        g = (g ^ w) * 0x9E3779B97F4A7C15u;
    }
    if (c < cols) {
        uint64_t v;
        std::memcpy(&v, &row[c], sizeof v);
        h = (h ^ v) * 1099511628211u;
    }
    h ^= g + (h >> 29);
    h *= 0xC2B2AE3D27D4EB4Fu;
    return h ^ h >> 32;
}

// Rows top..bottom move up by `by` rows (down when negative); the rows
// they leave come in blank. gain: about the bytes it saves.
struct Scroll {
    int top = 0, bottom = 0, by = 0;
    int gain = 0;
};

// Each row hashed once per update when a scroll is searched for (the shown
// ones moved with the rows a scroll moved), and what it costs to draw,
// found when first asked.
struct RowTable {
    const TerminalView* v;
    const Picture* p;
    int rows = 0, cols = 0;
    bool hashed = false;
    uint64_t shown[most_screen_rows], wanted[most_screen_rows];
    uint64_t blank;                     // a blank row's hash
    int cost_now[most_screen_rows];     // from what is shown; -1 not known yet
    int cost_blank[most_screen_rows];   // from a blank row; -1 not known yet
};

void start_table(RowTable& t, const TerminalView& v, const Picture& p, int rows, int cols)
{
    t.v = &v;
    t.p = &p;
    t.rows = rows;
    t.cols = cols;
    t.hashed = false;
    std::fill(t.cost_now, t.cost_now + rows, -1);
    std::fill(t.cost_blank, t.cost_blank + rows, -1);
}

void hash_rows(RowTable& t)
{
    if (t.hashed) return;
    t.blank = row_hash(blank_row(), t.cols);
    for (int r = 0; r < t.rows; ++r) {
        t.wanted[r] = row_hash(t.p->cells[r], t.cols);
        t.shown[r] = row_hash(t.v->cells[r], t.cols);
    }
    t.hashed = true;
}

void find_costs(RowTable& t, int r)
{
    const RowCosts k = row_costs(t.v->cells[r], t.p->cells[r], t.cols);
    t.cost_now[r] = k.now;
    t.cost_blank[r] = k.blank;
}

int cost_now(RowTable& t, int r)
{
    if (t.cost_now[r] < 0) find_costs(t, r);
    return t.cost_now[r];
}

int cost_blank(RowTable& t, int r)
{
    if (t.cost_blank[r] < 0) find_costs(t, r);
    return t.cost_blank[r];
}

// Row r is drawn as wanted now.
void row_drawn(RowTable& t, int r)
{
    if (t.hashed) t.shown[r] = t.wanted[r];
    t.cost_now[r] = 0;
}

// The shown rows' hashes moved as the scroll moved the rows; their costs
// are not known any more.
void shift_hashes(RowTable& t, const Scroll& s)
{
    std::fill(t.cost_now + s.top, t.cost_now + s.bottom + 1, -1);
    if (!t.hashed) return;
    const int n = std::abs(s.by);
    if (s.by > 0) {
        std::copy(t.shown + s.top + n, t.shown + s.bottom + 1, t.shown + s.top);
        std::fill(t.shown + s.bottom - n + 1, t.shown + s.bottom + 1, t.blank);
    } else {
        std::copy_backward(t.shown + s.top, t.shown + s.bottom - n + 1, t.shown + s.bottom + 1);
        std::fill(t.shown + s.top, t.shown + s.top + n, t.blank);
    }
}

// The wanted row r is shown now at row from.
bool shown_at(const RowTable& t, int r, int from)
{
    return from >= 0 && from < t.rows && (!t.hashed || t.wanted[r] == t.shown[from]) &&
           same_cells(t.p->cells[r], t.v->cells[from], t.cols);
}

// The rows a scroll leaves blank, first..first+count-1.
struct BlankRows {
    int first = 0, count = 0;
    BlankRows(int top, int bottom, int by) : first(by > 0 ? bottom - by + 1 : top), count(std::abs(by)) {}
    bool has(int r) const { return r >= first && r < first + count; }
};

// Less the scroll gains: what those rows cost drawn on blank rows more
// than drawn over what they show now.
int blank_rows_loss(RowTable& t, const BlankRows& blank)
{
    int loss = 0;
    for (int r = blank.first; r < blank.first + blank.count; ++r) loss += cost_blank(t, r) - cost_now(t, r);
    return loss;
}

// The rows top..bottom moved by `by`: the rows that come in blank cost
// what drawing them on a blank row does, the rows that arrive where they
// are wanted save their cost; counted until the gain reaches enough.
Scroll scroll_of(RowTable& t, int top, int bottom, int by, int enough = 1 << 30)
{
    const BlankRows blank(top, bottom, by);
    Scroll s{top, bottom, by, -blank_rows_loss(t, blank)};
    for (int r = top; r <= bottom && s.gain < enough; ++r)
        if (!blank.has(r) && shown_at(t, r, r + by)) s.gain += cost_now(t, r);
    return s;
}

// The scroll the program says it made, when it fits the screen; its gain
// counted as far as enough. A row it moved unchanged is shown where the
// scroll takes it from (the terminal shows the last picture), and one that
// is not what its row shows now costs a move and a byte at least: those
// least costs are often enough, without counting each row's bytes.
Scroll told_scroll(RowTable& t, int enough)
{
    const RowsMoved& m = t.p->moved;
    if (m.by == 0 || !move_fits(m, t.rows)) return {};
    constexpr int least_row_cost = 5;
    const BlankRows blank(m.top, m.bottom, m.by);
    Scroll least{m.top, m.bottom, m.by, -blank_rows_loss(t, blank)};
    for (int r = m.top; r <= m.bottom && least.gain < enough; ++r)
        if (!blank.has(r) && t.p->unchanged[r] && !same_cells(t.p->cells[r], t.v->cells[r], t.cols))
            least.gain += least_row_cost;
    return least.gain >= enough ? least : scroll_of(t, m.top, m.bottom, m.by, enough);
}

// The scroll that saves the most: each run of wanted rows the terminal
// shows the same distance away, found through the shown rows' hashes. A
// run starts at its first row that is not blank: blank rows join runs but
// never start one, so runs of them are not matched again and again.
Scroll best_scroll(RowTable& t)
{
    hash_rows(t);
    constexpr int buckets = 64;
    int head[buckets], next[most_screen_rows];
    std::fill(head, head + buckets, -1);
    for (int f = t.rows - 1; f >= 0; --f) {
        next[f] = head[t.shown[f] % buckets];
        head[t.shown[f] % buckets] = f;
    }
    const auto starts_run = [&](int r, int by) {
        for (int q = r - 1; q >= 0 && shown_at(t, q, q + by); --q)
            if (t.wanted[q] != t.blank) return false;
        return true;
    };
    Scroll best;
    for (int r = 0; r < t.rows; ++r) {
        if (t.wanted[r] == t.blank) continue;
        for (int f = head[t.wanted[r] % buckets]; f >= 0; f = next[f]) {
            const int by = f - r;
            if (by == 0 || !shown_at(t, r, f) || !starts_run(r, by)) continue;
            int first = r;
            while (first > 0 && shown_at(t, first - 1, first - 1 + by)) --first;
            int last = r;
            while (last + 1 < t.rows && shown_at(t, last + 1, last + 1 + by)) ++last;
            const Scroll s = by > 0 ? scroll_of(t, first, last + by, by) : scroll_of(t, first + by, last, by);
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
    int region_top = 0, region_bottom = -1;   // the scroll region after it
};

void offer(ScrollWay& best, const ScrollWay& way)
{
    if (!best.text.empty() && way.text.size() >= best.text.size()) return;
    best = way;
}

// The shortest of the terminal's ways to make a scroll: in the scroll
// region set already (the shortest when it is the scroll's), or in one set
// for it (it stays set for the scrolls that follow), or deleting lines at
// the top (and inserting them back below the rows that move), or the whole
// screen's scroll.
ScrollWay scroll_way(const TerminalView& v, const Capabilities& caps, const Scroll& s)
{
    const int n = std::abs(s.by);
    const std::string move = s.by > 0 ? counted(caps.ind, caps.indn, n) : counted(caps.ri, caps.rin, n);
    // Where lines are deleted, where they are inserted, where the scroll starts.
    const int cut = s.by > 0 ? s.top : s.bottom - n + 1;
    const int fill = s.by > 0 ? s.bottom - n + 1 : s.top;
    const int edge = s.by > 0 ? s.bottom : s.top;
    if (!move.empty() && region_set(v) && v.region_top == s.top && v.region_bottom == s.bottom)
        return {cursor_move(caps, v.row, v.col, edge, 0, margins_of(v)) + move, edge, 0, s.top, s.bottom};
    const bool to_bottom = s.bottom == v.rows - 1;
    const std::string dl = counted(caps.dl1, caps.dl, n), il = counted(caps.il1, caps.il, n);
    ScrollWay best;
    if (!move.empty() && !caps.csr.empty())
        offer(best, {format(caps.csr, s.top, s.bottom) + cursor_move(caps, -1, -1, edge, 0, {s.top, s.bottom}) + move,
                     edge, 0, s.top, s.bottom});
    // The ways of the whole screen's region, put back first when another is set.
    const std::string whole = region_set(v) ? format(caps.csr, 0, v.rows - 1) : "";
    const auto from_here = [&](int row) {
        return whole + (whole.empty() ? cursor_move(caps, v.row, v.col, row, 0) : cursor_move(caps, -1, -1, row, 0));
    };
    if (to_bottom && !(s.by > 0 ? dl : il).empty()) offer(best, {from_here(s.top) + (s.by > 0 ? dl : il), s.top, 0});
    if (to_bottom && s.top == 0 && !move.empty()) offer(best, {from_here(edge) + move, edge, 0});
    if (!dl.empty() && !il.empty())
        offer(best, {from_here(cut) + dl + cursor_move(caps, cut, 0, fill, 0) + il, fill, 0});
    return best;
}

void clear_screen(TerminalView& v, const Capabilities& caps, std::string& out)
{
    reset_region(v, caps, out);
    set_pen(v, caps, Pen{}, out);
    out += caps.clear;
    const bool cleared = !caps.clear.empty();
    fill_rows(v.cells, cleared ? blank_look : Look{}, v.rows, v.cols);
    v.row = v.col = cleared ? 0 : -1;
    v.known = true;
}

// The glyphs of cells from..to-1, at once.
void append_glyphs(std::string& out, const Look* cells, int from, int to)
{
    char bytes[3 * most_screen_columns];   // a glyph takes 3 bytes at most
    int n = 0;
    for (int c = from; c < to; ++c) {
        const uint16_t glyph = cells[c].glyph;
        if (glyph < 0x80) bytes[n++] = static_cast<char>(glyph);
        else n += utf8_encode(glyph, reinterpret_cast<uint8_t*>(bytes + n));
    }
    out.append(bytes, static_cast<size_t>(n));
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
        if (c == col) {
            // A move takes a byte at least: a single byte written again never loses.
            if (bytes > 1) {
                const CursorMove move = motion(v, caps, row, col);
                if (bytes > move.length) {
                    move_by(v, caps, move, row, col, out);
                    return;
                }
            }
            append_glyphs(out, want, v.col, col);
            v.col = col;
            return;
        }
    }
    move_to(v, caps, row, col, out);
}

bool has_insert_mode(const Capabilities& caps) { return !caps.smir.empty() && !caps.rmir.empty(); }

bool can_insert(const Capabilities& caps) { return !caps.ich.empty() || !caps.ich1.empty() || has_insert_mode(caps); }

// The cell at (row, col) written one cell to its left, then pushed into
// place by the cell before it, inserted in front of it: the cursor never
// reaches the last column's wrap. Insert mode goes with ich1 where both
// are named, as some terminals need.
void write_by_insert(TerminalView& v, const Capabilities& caps, const Look& look, int row, int col, std::string& out)
{
    const Look before = v.cells[row][col - 1];
    move_to(v, caps, row, col - 1, out);
    set_pen(v, caps, look.pen, out);
    append_utf8(out, look.glyph);
    v.col = col;
    move_to(v, caps, row, col - 1, out);
    set_pen(v, caps, before.pen, out);
    const bool insert_mode = caps.ich.empty() && has_insert_mode(caps);
    out += !caps.ich.empty() ? format(caps.ich, 1) : insert_mode ? caps.smir + caps.ich1 : caps.ich1;
    append_utf8(out, before.glyph);
    if (insert_mode) out += caps.rmir;
    v.col = col;
}

void write_cell(TerminalView& v, const Capabilities& caps, const Look& look, int row, int col, std::string& out)
{
    // The bottom right cell of a terminal that wraps at once would scroll
    // the screen: written with the margins off, or by inserting, or not at
    // all.
    const bool bottom = row == v.rows - 1 || (region_set(v) && row == v.region_bottom);
    const bool scrolls = bottom && col == v.cols - 1 && caps.am && !caps.xenl;
    const bool margins_off = scrolls && !caps.rmam.empty() && !caps.smam.empty();
    if (scrolls && !margins_off && can_insert(caps)) {
        write_by_insert(v, caps, look, row, col, out);
        v.cells[row][col] = look;
        return;
    }
    set_pen(v, caps, look.pen, out);
    if (margins_off) out += caps.rmam;
    if (!scrolls || margins_off) append_utf8(out, look.glyph);
    if (margins_off) out += caps.smam;
    v.cells[row][col] = look;
    v.col = col + 1;
    if (v.col == v.cols) v.row = v.col = -1;   // at the margin the terminals differ
}

// Cells from..to-1 of the row, the cursor at from: a pen's run of cells at
// once, the last column's cell as write_cell has it.
void write_cells(TerminalView& v, const Capabilities& caps, const Look* want, int row, int from, int to,
                 std::string& out)
{
    const int plain_end = std::min(to, v.cols - 1);
    for (int c = from; c < plain_end;) {
        set_pen(v, caps, want[c].pen, out);
        int run_end = c + 1;
        while (run_end < plain_end && want[run_end].pen == want[c].pen) ++run_end;
        append_glyphs(out, want, c, run_end);
        c = run_end;
    }
    if (plain_end > from) {
        std::copy(want + from, want + plain_end, v.cells[row] + from);
        v.col = plain_end;
    }
    if (plain_end < to) write_cell(v, caps, want[plain_end], row, plain_end, out);
}

// An erase for the blank end of a row, when it is shorter than writing the
// blanks that changed.
bool erase_saves(TerminalView& v, const Capabilities& caps, const Look* have, const Look* want,
                 int tail, int last)
{
    if (caps.el.empty() || tail > last) return false;
    size_t blanks = 0;
    for (int c = tail; c <= last; ++c) blanks += have[c] == want[c] ? 0 : 1;
    return blanks > caps.el.size() + pen_change_to(v, caps, Pen{}).size();
}

void update_row(TerminalView& v, const Capabilities& caps, const Look* want, int row, int cols, std::string& out)
{
    Look* have = v.cells[row];
    const int first = first_difference(have, want, cols);
    if (first == cols) return;
    const int last = last_difference(have, want, cols);
    const int tail = blank_tail(want, cols);
    const bool erase = erase_saves(v, caps, have, want, tail, last);
    const int end = erase ? tail : last + 1;
    for (int col = first; col < end;) {
        if (have[col] == want[col]) {
            ++col;
            continue;
        }
        // The changed cells from col, and a one-byte cell between them that
        // needs no other pen: reach would write it again.
        int stop = col + 1;
        for (;;) {
            while (stop < end && have[stop] != want[stop]) ++stop;
            const bool one_byte_gap = stop + 1 < end && have[stop + 1] != want[stop + 1] &&
                                      want[stop].glyph < 0x80 && want[stop].pen == want[stop - 1].pen;
            if (!one_byte_gap) break;
            stop += 2;
        }
        reach(v, caps, want, row, col, out);
        write_cells(v, caps, want, row, col, stop, out);
        col = stop;
    }
    if (!erase) return;
    reach(v, caps, want, row, tail, out);
    set_pen(v, caps, Pen{}, out);
    out += caps.el;
    std::fill(have + tail, have + cols, blank_look);
}

// The scroll when it saves bytes; false when it does not. The rows that
// come in are blank in the terminal's own colours.
bool make_scroll(TerminalView& v, const Capabilities& caps, const Scroll& s, const ScrollWay& way, std::string& out)
{
    if (s.by == 0) return false;
    const bool reset = scroll_needs_pen_reset(v, caps);
    const size_t cost = (reset ? pen_change_to(v, caps, Pen{}).size() : 0) + way.text.size();
    if (way.text.empty() || cost >= static_cast<size_t>(s.gain)) return false;
    if (reset) set_pen(v, caps, Pen{}, out);
    out += way.text;
    v.row = way.row;
    v.col = way.col;
    v.region_top = way.region_top;
    v.region_bottom = way.region_bottom;
    move_rows(v.cells, s.top, s.bottom, s.by);
    const int n = std::abs(s.by), left = s.by > 0 ? s.bottom - n + 1 : s.top;
    for (int r = left; r < left + n; ++r) std::fill_n(v.cells[r], std::min(v.cols, most_screen_columns), blank_look);
    return true;
}

// The first changed cell outside rows top..bottom has the pen the terminal
// has now.
bool outside_takes_pen(const TerminalView& v, const Picture& p, int rows, int cols, int top, int bottom)
{
    for (int r = 0; r < rows; ++r) {
        if (r >= top && r <= bottom) continue;
        const int c = first_difference(v.cells[r], p.cells[r], cols);
        if (c < cols) return v.pen_known && p.cells[r][c].pen == v.pen;
    }
    return false;
}

// Rows that moved reach the terminal as scrolls: the one the program made,
// else the best found and up to two more. The rows the first scroll leaves
// alone are drawn before it when they begin in the pen the last update left
// (the status line after a scroll, typically), so the pen changes once.
// True when the shown rows moved as the picture's did: as the program
// said, or not at all when it said nothing.
bool scroll_rows(TerminalView& v, const Capabilities& caps, const Picture& p, int rows, int cols, std::string& out)
{
    // Nothing told and nothing changed: the terminal shows the picture.
    if (p.moved.by == 0 && std::all_of(p.unchanged, p.unchanged + rows, [](bool same) { return same; })) return true;
    RowTable t;
    start_table(t, v, p, rows, cols);
    // Enough that the scroll saves bytes whatever the pen.
    constexpr int most_pen_bytes = 32;
    const RowsMoved& told = p.moved;
    const ScrollWay way = told.by == 0 ? ScrollWay{} : scroll_way(v, caps, {told.top, told.bottom, told.by});
    const int way_row = v.row, way_col = v.col;
    Scroll s = told_scroll(t, static_cast<int>(way.text.size()) + most_pen_bytes);
    const bool as_told = !way.text.empty() && static_cast<size_t>(s.gain) > way.text.size();
    if (!as_told) s = best_scroll(t);
    if (s.by == 0) return told.by == 0;
    const bool outside_first = outside_takes_pen(v, p, rows, cols, s.top, s.bottom);
    if (outside_first)
        for (int r = 0; r < rows; ++r) {
            if (r >= s.top && r <= s.bottom) continue;
            update_row(v, caps, p.cells[r], r, cols, out);
            row_drawn(t, r);
        }
    // The way found for the told scroll holds while the cursor is where it
    // was (drawing the rows outside it often leaves it there again).
    const bool way_holds = as_told && v.row == way_row && v.col == way_col;
    const int most_scrolls = as_told ? 1 : 3;
    int made = 0;
    for (; made < most_scrolls && make_scroll(v, caps, s, way_holds ? way : scroll_way(v, caps, s), out); ++made) {
        shift_hashes(t, s);
        if (made + 1 < most_scrolls) s = best_scroll(t);
    }
    return as_told ? made == 1 : told.by == 0 && made == 0;
}

} // namespace

bool move_fits(const RowsMoved& m, int rows)
{
    return m.by == 0 || (m.top >= 0 && m.bottom < rows && std::abs(m.by) <= m.bottom - m.top);
}

Look* CellRows::new_cells()
{
    // Large enough to be mapped afresh: its pages come zeroed when first touched.
    return static_cast<Look*>(std::calloc(most_screen_rows * most_screen_columns, sizeof(Look)));
}

void CellRows::FreeCells::operator()(Look* cells) const { std::free(cells); }

void CellRows::point_rows(int width)
{
    for (int r = 0; r < most_screen_rows; ++r) row[r] = &store[r * width];
}

CellRows& CellRows::operator=(const CellRows& other)
{
    if (this == &other) return *this;
    point_rows();
    for (int r = 0; r < most_screen_rows; ++r) std::copy_n(other.row[r], most_screen_columns, row[r]);
    return *this;
}

void move_rows(CellRows& rows, int top, int bottom, int by)
{
    const int n = std::abs(by);
    Look** first = rows.row + top;
    Look** end = rows.row + bottom + 1;
    std::rotate(first, by > 0 ? first + n : end - n, end);
}

void fill_rows(CellRows& rows, const Look& fill, int rows_used, int cols_used)
{
    const int n = std::min(rows_used, most_screen_rows), cols = std::min(cols_used, most_screen_columns);
    for (int r = 0; r < n; ++r) std::fill_n(rows.row[r], cols, fill);
}

void forget_view(TerminalView& view, int rows, int cols)
{
    view.rows = rows;
    view.cols = cols;
    view.known = false;
    // Its cells are set by the clear that starts the next update.
    view.cells.point_rows(std::clamp(cols, 1, most_screen_columns));
    view.row = view.col = -1;
    view.pen_known = false;
    view.cursor_shape = -1;
    for (TerminalView::PenChange& k : view.pen_changes) k.made = false;
}

void update_view(TerminalView& view, const Capabilities& caps, const Picture& picture, std::string& out)
{
    const int rows = std::min({picture.rows, view.rows, most_screen_rows});
    const int cols = std::min({picture.cols, view.cols, most_screen_columns});
    // Every update draws its whole picture: rows that neither changed nor
    // moved otherwise than the picture's are right already.
    bool changed_only = false;
    if (!view.known) {
        clear_screen(view, caps, out);
    } else {
        changed_only = scroll_rows(view, caps, picture, rows, cols, out);
    }
    for (int r = 0; r < rows; ++r)
        if (!changed_only || !picture.unchanged[r]) update_row(view, caps, picture.cells[r], r, cols, out);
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
    // A cursor the terminal cannot hide would stand wherever the last write
    // left it: it is kept in the bottom right cell instead, after every
    // update and every redraw alike.
    if (shape != 0) move_to(view, caps, row, col, out);
    else if (caps.civis.empty()) move_to(view, caps, view.rows - 1, view.cols - 1, out);
}

void reset_modes(TerminalView& view, const Capabilities& caps, std::string& out)
{
    constexpr char origin_mode_off[] = "\033[?6l";
    if (!caps.csr.empty()) out += origin_mode_off + format(caps.csr, 0, view.rows - 1);
    out += modes_in_place(caps);
    view.row = view.col = -1;
    view.region_top = 0;
    view.region_bottom = -1;
}

// A terminal with scroll regions is of the VT100's family: it has that
// family's automatic margins and character sets, whether its description
// names the strings for them or not (tmux's names neither).
std::string modes_in_place(const Capabilities& caps)
{
    constexpr char margins_on[] = "\033[?7h", shift_in[] = "\017";
    const bool vt100_family = !caps.csr.empty();
    std::string out = caps.smam.empty() && vt100_family ? margins_on : caps.smam;
    out += caps.rmir + caps.rmkx + caps.rmacs;
    if (vt100_family) out += ascii_first_half;
    if (vt100_family || !caps.rmacs.empty()) out += shift_in;
    return out;
}

Capabilities with_plain_reset(const Capabilities& caps)
{
    Capabilities plain = caps;
    const bool vt100_family = !caps.csr.empty();
    if (vt100_family && caps.sgr0.size() > 3 && caps.sgr0.starts_with(ascii_first_half)) plain.sgr0.erase(0, 3);
    return plain;
}

void leave_view(TerminalView& view, const Capabilities& caps, std::string& out)
{
    reset_region(view, caps, out);
    set_pen(view, caps, Pen{}, out);
    move_to(view, caps, view.rows - 1, 0, out);
    if (view.cursor_shape != 1) out += caps.cnorm;
    view.cursor_shape = 1;
}

} // namespace platform::terminal
