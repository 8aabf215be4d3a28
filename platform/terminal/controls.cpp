#include "platform/terminal/controls.h"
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

// The shortest of the strings offered; found stays false when none was.
struct Choice {
    std::string text;
    bool found = false;
};

// Only what could be chosen is made: a string of length as long as the
// choice's or longer is never built.
bool could_win(const Choice& choice, size_t length) { return !choice.found || length < choice.text.size(); }

void offer(Choice& choice, std::string&& text)
{
    if (!could_win(choice, text.size())) return;
    choice.text = std::move(text);
    choice.found = true;
}

// A single step repeated; a few steps at most, longer moves take a parameter.
constexpr int most_steps = 4;

void offer_steps(Choice& choice, const std::string& step, int n)
{
    if (step.empty() || n > most_steps || !could_win(choice, step.size() * n)) return;
    std::string text;
    for (int i = 0; i < n; ++i) text += step;
    offer(choice, std::move(text));
}

void offer_format(Choice& choice, const std::string& cap, int p)
{
    if (!cap.empty()) offer(choice, format(cap, p));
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

// A single byte is the shortest there is: the forms with a parameter are
// not made then.
Choice along(const AxisMotions& m, int from, int to)
{
    Choice c;
    if (from == to) {
        offer(c, "");
        return c;
    }
    const int n = std::abs(to - from);
    offer_steps(c, to > from ? m.forward_step : m.back_step, n);
    if (c.found && c.text.size() <= 1) return c;
    offer_format(c, m.absolute, to);
    offer_format(c, to > from ? m.forward : m.back, n);
    return c;
}

Choice along_column(const Capabilities& caps, int from, int to)
{
    return along({caps.vpa, caps.cud, caps.cuu, caps.cud1, caps.cuu1}, from, to);
}

Choice along_row(const Capabilities& caps, int from, int to)
{
    return along({caps.hpa, caps.cuf, caps.cub, caps.cuf1, caps.cub1}, from, to);
}

// A relative move along the column that a margin would stop.
bool stopped(const Margins& m, int from_row, int row)
{
    return (from_row <= m.bottom && row > m.bottom) || (from_row >= m.top && row < m.top);
}

// first, then the motions along the column and the row.
void offer_relative(Choice& best, const std::string& first, const Choice& down, const Choice& across)
{
    if (down.found && across.found && could_win(best, first.size() + down.text.size() + across.text.size()))
        offer(best, first + down.text + across.text);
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
// absolute move; the absolute one is not made when a single byte does.
std::string cursor_move(const Capabilities& caps, int from_row, int from_col, int row, int col, Margins margins)
{
    Choice best;
    const Choice none;
    const bool from_known_row = from_row >= 0 && !stopped(margins, from_row, row);
    const Choice down = from_known_row ? along_column(caps, from_row, row) : none;
    const Choice from_left = along_row(caps, 0, col);
    if (from_known_row && from_col >= 0) offer_relative(best, "", down, along_row(caps, from_col, col));
    if (from_known_row && !caps.cr.empty()) offer_relative(best, caps.cr, down, from_left);
    if (!caps.home.empty() && !stopped(margins, 0, row)) offer_relative(best, caps.home, along_column(caps, 0, row), from_left);
    if (!caps.cup.empty() && !(best.found && best.text.size() <= 1)) offer(best, format(caps.cup, row, col));
    return best.text;
}

} // namespace platform::terminal
