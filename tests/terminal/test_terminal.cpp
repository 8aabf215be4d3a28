#include "test_terminal.h"
#include <algorithm>

namespace test_terminal {

Capabilities xterm_like()
{
    return Capabilities{
        .cup = "\033[%i%p1%d;%p2%dH",
        .home = "\033[H",
        .cr = "\r",
        .vpa = "\033[%i%p1%dd",
        .hpa = "\033[%i%p1%dG",
        .cud1 = "\n",
        .cud = "\033[%p1%dB",
        .cuu1 = "\033[A",
        .cuu = "\033[%p1%dA",
        .cuf1 = "\033[C",
        .cuf = "\033[%p1%dC",
        .cub1 = "\b",
        .cub = "\033[%p1%dD",
        .el = "\033[K",
        .clear = "\033[H\033[2J",
        .csr = "\033[%i%p1%d;%p2%dr",
        .ind = "\n",
        .indn = "\033[%p1%dS",
        .ri = "\033M",
        .rin = "\033[%p1%dT",
        .il1 = "\033[L",
        .il = "\033[%p1%dL",
        .dl1 = "\033[M",
        .dl = "\033[%p1%dM",
        .sgr0 = "\033[m",
        .bold = "\033[1m",
        .blink = "\033[5m",
        .rev = "\033[7m",
        .smul = "\033[4m",
        .setaf = "\033[%?%p1%{8}%<%t3%p1%d%e9%p1%{8}%-%d%;m",
        .setab = "\033[%?%p1%{8}%<%t4%p1%d%e10%p1%{8}%-%d%;m",
        .op = "\033[39;49m",
        .civis = "\033[?25l",
        .cnorm = "\033[?25h",
        .cvvis = "\033[?12;25h",
        .smcup = "\033[?1049h",
        .rmcup = "\033[?1049l",
        .bel = "\a",
        .smam = "\033[?7h",
        .rmam = "\033[?7l",
        .smir = "\033[4h",
        .ich = "\033[%p1%d@",
        .ich1 = "",
        .rmir = "\033[4l",
        .rmkx = "\033[?1l\033>",
        .rmacs = "\033(B",
        .am = true,
        .xenl = true,
        .msgr = true,
        .colours = 16,
    };
}

namespace {

using platform::terminal::default_colour;

struct Parser {
    enum { text, escape, control } state = text;
    std::string parameters;
    char32_t code = 0;
    int continuation = 0;
};

int number(const std::vector<int>& p, size_t i, int fallback)
{
    return i < p.size() && p[i] > 0 ? p[i] : fallback;
}

std::vector<int> numbers(const std::string& s)
{
    std::vector<int> out;
    int n = 0;
    bool any = false;
    for (char ch : s) {
        if (ch >= '0' && ch <= '9') {
            n = n * 10 + (ch - '0');
            any = true;
        } else if (ch == ';') {
            out.push_back(any ? n : 0);
            n = 0;
            any = false;
        }
    }
    out.push_back(any ? n : 0);
    return out;
}

struct Machine {
    Terminal& t;

    // What erasing leaves: blanks in the pen's background.
    Look erased() const
    {
        Pen p;
        p.bg = t.pen.bg;
        return Look{u' ', p};
    }
    Look* row_at(int r) { return &t.cells[r * t.cols]; }
    void blank_rows(int from, int to)
    {
        for (int r = from; r <= to; ++r) std::fill_n(row_at(r), t.cols, erased());
    }
    // Rows from..to move up by n (down when negative).
    void shift(int from, int to, int n)
    {
        if (n > 0) {
            for (int r = from; r + n <= to; ++r) std::copy_n(row_at(r + n), t.cols, row_at(r));
            blank_rows(std::max(from, to - n + 1), to);
        } else {
            for (int r = to; r + n >= from; --r) std::copy_n(row_at(r + n), t.cols, row_at(r));
            blank_rows(from, std::min(to, from - n - 1));
        }
    }
    void line_feed()
    {
        if (t.row == t.bottom) shift(t.top, t.bottom, 1);
        else if (t.row < t.rows - 1) ++t.row;
    }
    void go(int r, int c)
    {
        t.row = std::clamp(r, 0, t.rows - 1);
        t.col = std::clamp(c, 0, t.cols - 1);
        t.wrap_pending = false;
    }
    void put(char32_t ch)
    {
        if (t.wrap_pending) {
            t.col = 0;
            line_feed();
            t.wrap_pending = false;
        }
        if (t.insert) insert_blanks(1);
        row_at(t.row)[t.col] = Look{static_cast<uint16_t>(ch), t.pen};
        if (t.col < t.cols - 1) ++t.col;
        else if (t.autowrap && t.xenl) t.wrap_pending = true;
        else if (t.autowrap) {
            t.col = 0;
            line_feed();
        }
    }
    // Blanks at the cursor, the rest of the row moved right; the cursor stays.
    void insert_blanks(int n)
    {
        Look* row = row_at(t.row);
        n = std::min(n, t.cols - t.col);
        std::copy_backward(row + t.col, row + t.cols - n, row + t.cols);
        std::fill_n(row + t.col, n, erased());
    }
    void sgr(const std::vector<int>& p)
    {
        for (int v : p) {
            if (v == 0) t.pen = Pen{};
            else if (v == 1) t.pen.bold = true;
            else if (v == 4) t.pen.underline = true;
            else if (v == 5) t.pen.blink = true;
            else if (v == 7) t.pen.reverse = true;
            else if (v >= 30 && v <= 37) t.pen.fg = static_cast<uint8_t>(v - 30);
            else if (v == 39) t.pen.fg = default_colour;
            else if (v >= 40 && v <= 47) t.pen.bg = static_cast<uint8_t>(v - 40);
            else if (v == 49) t.pen.bg = default_colour;
            else if (v >= 90 && v <= 97) t.pen.fg = static_cast<uint8_t>(v - 90 + 8);
            else if (v >= 100 && v <= 107) t.pen.bg = static_cast<uint8_t>(v - 100 + 8);
        }
    }
    void private_mode(const std::vector<int>& p, bool on)
    {
        for (int v : p) {
            if (v == 25) t.cursor_visible = on;
            if (v == 7) t.autowrap = on;
        }
    }
    void control(const std::string& parameters, char final)
    {
        const bool is_private = !parameters.empty() && parameters[0] == '?';
        const std::vector<int> p = numbers(is_private ? parameters.substr(1) : parameters);
        const int n = number(p, 0, 1);
        if (is_private) {
            if (final == 'h' || final == 'l') private_mode(p, final == 'h');
            return;
        }
        switch (final) {
        case 'H': go(number(p, 0, 1) - 1, number(p, 1, 1) - 1); break;
        case 'd': go(n - 1, t.col); break;
        case 'G': go(t.row, n - 1); break;
        // Moves up and down stop at the scroll region's margins.
        case 'A': go(t.row >= t.top ? std::max(t.row - n, t.top) : t.row - n, t.col); break;
        case 'B': go(t.row <= t.bottom ? std::min(t.row + n, t.bottom) : t.row + n, t.col); break;
        case 'C': go(t.row, t.col + n); break;
        case 'D': go(t.row, t.col - n); break;
        case 'K': std::fill(row_at(t.row) + t.col, row_at(t.row) + t.cols, erased()); t.wrap_pending = false; break;
        case 'J':
            if (p[0] == 2) blank_rows(0, t.rows - 1);
            else {
                std::fill(row_at(t.row) + t.col, row_at(t.row) + t.cols, erased());
                blank_rows(t.row + 1, t.rows - 1);
            }
            break;
        case 'r':
            t.top = number(p, 0, 1) - 1;
            t.bottom = number(p, 1, t.rows) - 1;
            go(0, 0);
            break;
        case 'S': shift(t.top, t.bottom, n); break;
        case 'T': shift(t.top, t.bottom, -n); break;
        case 'L': if (t.row >= t.top && t.row <= t.bottom) shift(t.row, t.bottom, -n); go(t.row, 0); break;
        case 'M': if (t.row >= t.top && t.row <= t.bottom) shift(t.row, t.bottom, n); go(t.row, 0); break;
        case 'm': sgr(p); break;
        case '@': insert_blanks(n); t.wrap_pending = false; break;
        case 'h': case 'l': if (p[0] == 4) t.insert = final == 'h'; break;
        default: break;
        }
    }
    void byte(Parser& s, unsigned char b)
    {
        if (s.state == Parser::escape) {
            s.state = Parser::text;
            if (b == '[') {
                s.state = Parser::control;
                s.parameters.clear();
            } else if (b == 'M') {
                if (t.row == t.top) shift(t.top, t.bottom, -1);
                else go(t.row - 1, t.col);
            }
            return;
        }
        if (s.state == Parser::control) {
            if (b >= 0x40 && b <= 0x7E) {
                s.state = Parser::text;
                control(s.parameters, static_cast<char>(b));
            } else {
                s.parameters += static_cast<char>(b);
            }
            return;
        }
        if (s.continuation > 0) {
            s.code = s.code << 6 | (b & 0x3F);
            if (--s.continuation == 0) put(s.code);
            return;
        }
        switch (b) {
        case 0x1B: s.state = Parser::escape; return;
        case '\r': go(t.row, 0); return;
        case '\n': t.wrap_pending = false; line_feed(); return;
        case '\b': go(t.row, t.col - 1); return;
        default: break;
        }
        if (b >= 0xE0) {
            s.code = b & 0x0F;
            s.continuation = 2;
        } else if (b >= 0xC0) {
            s.code = b & 0x1F;
            s.continuation = 1;
        } else if (b >= 0x20) {
            put(b);
        }
    }
};

} // namespace

Terminal::Terminal(int rows_, int cols_, bool xenl_)
    : rows(rows_), cols(cols_), xenl(xenl_), cells(static_cast<size_t>(rows_ * cols_), Look{u' ', Pen{}}),
      bottom(rows_ - 1)
{
}

void Terminal::feed(const std::string& bytes)
{
    Parser parser;
    Machine machine{*this};
    for (char b : bytes) machine.byte(parser, static_cast<unsigned char>(b));
}

} // namespace test_terminal
