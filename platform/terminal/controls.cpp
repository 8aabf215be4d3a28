#include "platform/terminal/controls.h"
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace platform::terminal {

namespace {

// The attributes a pen switches on one at a time; only sgr0 switches them off.
struct Switch {
    bool Pen::*attribute;
    std::string Capabilities::*on;
};
constexpr Switch switches[] = {
    {&Pen::bold, &Capabilities::bold},
    {&Pen::blink, &Capabilities::blink},
    {&Pen::underline, &Capabilities::smul},
    {&Pen::reverse, &Capabilities::rev},
};

bool loses_attribute(const Pen& from, const Pen& to)
{
    for (const Switch& s : switches)
        if (from.*s.attribute && !(to.*s.attribute)) return true;
    return false;
}

// Length of the parameters of the plain SGR sequence (ESC [ digits and
// semicolons m) that s ends with; 0 when it ends with none.
size_t sgr_parameters_at_end(const std::string& s)
{
    if (s.size() < 4 || s.back() != 'm') return 0;
    size_t start = s.size() - 1;
    while (start > 0 && ((s[start - 1] >= '0' && s[start - 1] <= '9') || s[start - 1] == ';')) --start;
    if (start < 2 || s[start - 1] != '[' || s[start - 2] != '\033') return 0;
    return s.size() - 1 - start;
}

// Appends a control; two plain SGR sequences in a row become one
// (ESC[30m ESC[47m: ESC[30;47m).
void append_control(std::string& out, const std::string& control)
{
    const size_t parameters = sgr_parameters_at_end(control);
    if (parameters > 0 && parameters == control.size() - 3 && sgr_parameters_at_end(out) > 0) {
        out.back() = ';';
        out.append(control, 2, std::string::npos);
        return;
    }
    out += control;
}

// out, then what takes a pen that has no more attributes than to on to it.
std::string switch_on(const Capabilities& caps, Pen now, const Pen& to, std::string out)
{
    for (const Switch& s : switches)
        if (to.*s.attribute && !(now.*s.attribute)) append_control(out, caps.*s.on);
    if ((to.fg == default_colour && now.fg != default_colour) || (to.bg == default_colour && now.bg != default_colour)) {
        append_control(out, caps.op);
        now.fg = now.bg = default_colour;
    }
    if (to.fg != now.fg) append_control(out, format(caps.setaf, to.fg));
    if (to.bg != now.bg) append_control(out, format(caps.setab, to.bg));
    return out;
}

// A single step repeated; a few steps at most, longer moves take a parameter.
constexpr int most_steps = 4;

int digits(int n)
{
    int count = n < 0 ? 2 : 1;
    for (n = std::abs(n); n >= 10; n /= 10) ++count;
    return count;
}

// How long a template's result is: the usual templates (plain text, "%p1%d"
// and "%p2%d", "%i" adding one to both, "%%", no padding) are measured from
// their shape, found once for each; any other is made to be measured.
struct Shape {
    std::string cap;     // the template the shape is of
    bool simple = false;
    int text = 0;        // bytes of plain text
    int uses = 0;        // parameters written, at most two
    int param[2] = {}, add[2] = {};
};

Shape shape_of(const std::string& cap)
{
    Shape s;
    s.cap = cap;
    int add = 0;
    for (size_t i = 0; i < cap.size(); ++i) {
        if (cap[i] == '$') return s;
        if (cap[i] != '%') {
            ++s.text;
        } else if (cap.compare(i, 2, "%%") == 0) {
            ++s.text;
            ++i;
        } else if (cap.compare(i, 2, "%i") == 0) {
            add = 1;   // once, however often it stands there
            ++i;
        } else if ((cap.compare(i, 5, "%p1%d") == 0 || cap.compare(i, 5, "%p2%d") == 0) && s.uses < 2) {
            s.param[s.uses] = cap[i + 2] - '1';
            s.add[s.uses++] = add;
            i += 4;
        } else {
            return s;
        }
    }
    s.simple = true;
    return s;
}

size_t formatted_length(const std::string& cap, int p1, int p2)
{
    // Kept by where the template lies, and known by its text.
    constexpr unsigned kept = 16;
    static Shape shapes[kept];
    Shape& s = shapes[reinterpret_cast<uintptr_t>(&cap) / sizeof(std::string) % kept];
    if (s.cap.empty() || s.cap != cap) s = shape_of(cap);
    if (!s.simple) return format(cap, p1, p2).size();
    const int p[2] = {p1, p2};
    int length = s.text;
    for (int u = 0; u < s.uses; ++u) length += digits(p[s.param[u]] + s.add[u]);
    return static_cast<size_t>(length);
}

void offer_template(Motion& m, const std::string& cap, int p)
{
    if (cap.empty()) return;
    const size_t length = formatted_length(cap, p, 0);
    if (!m.found || length < m.length) m = {&cap, p, 0, length, true};
}

void append_motion(std::string& out, const Motion& m)
{
    if (m.cap == nullptr) return;
    if (m.count == 0) out += format(*m.cap, m.p);
    for (int i = 0; i < m.count; ++i) out += *m.cap;
}

// The motions along one axis: the absolute form, the counted forms and the
// single steps, forward and back.
struct AxisMotions {
    const std::string& absolute;
    const std::string& forward;
    const std::string& back;
    const std::string& forward_step;
    const std::string& back_step;
};

// Of the single steps, the absolute form and the counted form, the
// shortest (the first of equals); a single byte is the shortest there is:
// the forms with a parameter are not measured then.
Motion along(const AxisMotions& m, int from, int to)
{
    Motion c;
    if (from == to) {
        c.found = true;
        return c;
    }
    const int n = std::abs(to - from);
    const std::string& step = to > from ? m.forward_step : m.back_step;
    if (!step.empty() && n <= most_steps) c = {&step, 0, n, step.size() * n, true};
    if (c.found && c.length <= 1) return c;
    offer_template(c, m.absolute, to);
    offer_template(c, to > from ? m.forward : m.back, n);
    return c;
}

Motion along_column(const Capabilities& caps, int from, int to)
{
    return along({caps.vpa, caps.cud, caps.cuu, caps.cud1, caps.cuu1}, from, to);
}

Motion along_row(const Capabilities& caps, int from, int to)
{
    return along({caps.hpa, caps.cuf, caps.cub, caps.cuf1, caps.cub1}, from, to);
}

// A relative move along the column that a margin would stop.
bool stopped(const Margins& m, int from_row, int row)
{
    return (from_row <= m.bottom && row > m.bottom) || (from_row >= m.top && row < m.top);
}

// From a known column to its row's start with a one-byte cr, or to the
// next row's with a one-byte cr and cud1: those are the shortest move
// (found without measuring the others), as only one of fewer bytes is
// shorter, and none is here but none at all or a line feed alone from
// the first column, or a one-byte step back (and a line feed) from the
// second.
bool row_start(const Capabilities& caps, int from_row, int from_col, int row, int col, const Margins& m)
{
    const bool next_row = row == from_row + 1 && caps.cud1.size() == 1 && !stopped(m, from_row, row);
    return from_row >= 0 && (row == from_row || next_row) && col == 0 &&
           from_col >= 2 - (caps.cub1.size() == 1 ? 0 : 1) && caps.cr.size() == 1;
}

// first, then the motions along the column and the row, when both are
// found and it is shorter than the best so far.
void offer_relative(CursorMove& best, const std::string* first, const Motion& down, const Motion& across)
{
    if (!down.found || !across.found) return;
    const size_t length = (first ? first->size() : 0) + down.length + across.length;
    if (best.found && length >= best.length) return;
    best.found = true;
    best.length = length;
    best.first = first;
    best.down = down;
    best.across = across;
    best.absolute = false;
}

} // namespace

std::string pen_change(const Capabilities& caps, const Pen& from, bool known, const Pen& to)
{
    if (known && from == to) return "";
    // sgr0 switches every attribute off and gives the terminal's own colours.
    if (caps.sgr0.empty()) return switch_on(caps, from, to, "");
    if (!known || loses_attribute(from, to)) return switch_on(caps, Pen{}, to, caps.sgr0);
    // What follows a reset is never shorter than the reset.
    std::string direct = switch_on(caps, from, to, "");
    if (direct.size() <= caps.sgr0.size()) return direct;
    std::string after_reset = switch_on(caps, Pen{}, to, caps.sgr0);
    return direct.size() <= after_reset.size() ? direct : after_reset;
}

// From a known place, from the row's start and from the top left by
// motions along the column and the row (each found once), else the
// absolute move; once a single byte does, the later ones are not measured.
CursorMove plan_cursor_move(const Capabilities& caps, int from_row, int from_col, int row, int col, Margins margins)
{
    CursorMove best;
    const Motion none;
    if (row_start(caps, from_row, from_col, row, col, margins)) {
        best.first = &caps.cr;
        best.down.found = best.across.found = true;
        if (row > from_row) best.down = {&caps.cud1, 0, 1, 1, true};
        best.length = 1 + best.down.length;
        best.found = true;
        return best;
    }
    const bool from_known_row = from_row >= 0 && !stopped(margins, from_row, row);
    const Motion down = from_known_row ? along_column(caps, from_row, row) : none;
    const Motion from_left = along_row(caps, 0, col);
    if (from_known_row && from_col >= 0) offer_relative(best, nullptr, down, along_row(caps, from_col, col));
    if (from_known_row && !caps.cr.empty()) offer_relative(best, &caps.cr, down, from_left);
    const bool one_byte = best.found && best.length <= 1;
    if (!caps.home.empty() && !stopped(margins, 0, row) && !one_byte)
        offer_relative(best, &caps.home, along_column(caps, 0, row), from_left);
    if (!caps.cup.empty() && !one_byte) {
        const size_t length = formatted_length(caps.cup, row, col);
        if (!best.found || length < best.length) best = {&caps.cup, {}, {}, length, true, true, row, col};
    }
    return best;
}

void append_cursor_move(std::string& out, const CursorMove& move)
{
    if (!move.found) return;
    if (move.absolute) {
        out += format(*move.first, move.row, move.col);
        return;
    }
    if (move.first) out += *move.first;
    append_motion(out, move.down);
    append_motion(out, move.across);
}

std::string cursor_move(const Capabilities& caps, int from_row, int from_col, int row, int col, Margins margins)
{
    std::string out;
    append_cursor_move(out, plan_cursor_move(caps, from_row, from_col, row, col, margins));
    return out;
}

} // namespace platform::terminal
