// Shows the modelled PC's video memory through curses: only the cells that
// changed since the last look, each as its code page 437 glyph in Unicode.
// Curses sends only what differs from the terminal's screen and, with idlok,
// turns rows that moved into scrolls.
#include <sys/ioctl.h>
#include <unistd.h>
#include <curses.h>
#include <cstring>
#include "common/cp437.h"
#include "platform/frontend.h"
#include "platform/host/held_output.h"
#include "platform/pc/model.h"
#include "platform/terminal/cell_style.h"
#include "platform/terminal/screen.h"
#include "platform/terminal/signals.h"

namespace platform::terminal {

namespace {

struct ScreenState {
    bool owned = false;          // curses has the terminal
    bool colours = false;        // colours are shown
    Rendering colour_rendering = Rendering::colour8;
    // With no pair to spare, grey on black is pair 0 (white on black until
    // the program asks for the terminal's default colours, which it never does).
    bool pair_zero_is_default = false;
    uint8_t shown[video_bytes];  // the cells as last drawn
    bool stale = true;           // draw every cell next time
    // What the last drawing assumed; a change redraws everything.
    uint8_t shown_rows = 0;
    Rendering shown_rendering = Rendering::colour16;
    bool shown_blink = true;
    int shown_cursor = -1;       // curs_set value last sent
} state;

int colour_count() { return state.colour_rendering == Rendering::colour16 ? 16 : 8; }

short pair_for(uint8_t fg, uint8_t bg)
{
    const int n = colour_count();
    if (state.pair_zero_is_default) return static_cast<short>((fg ^ 7) * n + bg);
    return static_cast<short>(1 + fg * n + bg);
}

void init_colour_pairs()
{
    const int n = colour_count();
    for (int fg = 0; fg < n; ++fg)
        for (int bg = 0; bg < n; ++bg) {
            const short pair = pair_for(static_cast<uint8_t>(fg), static_cast<uint8_t>(bg));
            if (pair != 0) init_pair(pair, static_cast<short>(fg), static_cast<short>(bg));
        }
}

Rendering rendering_now()
{
    const PcModel& m = pc();
    if (m.mode == 7) return Rendering::mda;
    if (!m.profile.colour_display || !state.colours) return Rendering::grey;
    return state.colour_rendering;
}

attr_t curses_attributes(const CellStyle& s)
{
    attr_t a = A_NORMAL;
    if (s.bold) a |= A_BOLD;
    if (s.blink) a |= A_BLINK;
    if (s.underline) a |= A_UNDERLINE;
    if (s.reverse) a |= A_REVERSE;
    return a;
}

void draw_cell(int row, int col, uint8_t ch, uint8_t attr, Rendering rendering, bool blink)
{
    const CellStyle s = cell_style(attr, rendering, blink);
    const bool coloured = rendering == Rendering::colour16 || rendering == Rendering::colour8;
    wchar_t glyph[2] = {static_cast<wchar_t>(s.hidden ? ' ' : cp437_unicode[ch]), 0};
    cchar_t cell;
    setcchar(&cell, glyph, curses_attributes(s), coloured ? pair_for(s.fg, s.bg) : 0, nullptr);
    mvwadd_wch(stdscr, row, col, &cell);   // the bottom-right cell reports ERR but is set
}

// 0 hidden, 1 normal, 2 block (the shape starts at the cell's top line).
int cursor_visibility(const PcModel& m, int rows, int cols)
{
    if ((m.cursor_shape & 0x2000) || m.cursor_row >= rows || m.cursor_col >= cols) return 0;
    return (m.cursor_shape >> 8 & 0x1F) == 0 ? 2 : 1;
}

void place_cursor(const PcModel& m, int rows, int cols)
{
    const int visibility = cursor_visibility(m, rows, cols);
    if (visibility != state.shown_cursor) {
        if (curs_set(visibility) == ERR && visibility == 2) curs_set(1);
        state.shown_cursor = visibility;
    }
    if (visibility) wmove(stdscr, m.cursor_row, m.cursor_col);
    leaveok(stdscr, visibility == 0);
}

void read_terminal_size()
{
    winsize ws;
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
        if (ws.ws_row != LINES || ws.ws_col != COLS) resizeterm(ws.ws_row, ws.ws_col);
}

void redraw_everything()
{
    state.stale = true;
    state.shown_cursor = -1;
    clearok(curscr, TRUE);
}

} // namespace

void screen_start(bool colours)
{
    state.owned = true;
    host::hold_stdout(true);
    state.colours = colours;
    if (state.colours) {
        start_color();
        const bool sixteen = COLORS >= 16 && COLOR_PAIRS >= 16 * 16;
        state.colour_rendering = sixteen ? Rendering::colour16 : Rendering::colour8;
        state.pair_zero_is_default = COLOR_PAIRS <= colour_count() * colour_count();
        init_colour_pairs();
    }
    redraw_everything();
    arm_fatal_restore(true);
}

bool screen_owned() { return state.owned; }

void screen_leave()
{
    if (!state.owned) return;
    frontend::present();
    endwin();
    state.owned = false;
    arm_fatal_restore(false);
    host::hold_stdout(false);
}

void screen_return()
{
    state.owned = true;
    host::hold_stdout(true);
    arm_fatal_restore(true);
    reset_prog_mode();
    read_terminal_size();
    redraw_everything();
    frontend::present();
}

void screen_resize()
{
    reset_prog_mode();
    read_terminal_size();
    redraw_everything();
    frontend::present();
}

} // namespace platform::terminal

namespace platform::frontend {

using namespace platform::terminal;

void present()
{
    if (!state.owned) return;
    const PcModel& m = pc();
    const Rendering rendering = rendering_now();
    if (m.rows != state.shown_rows || rendering != state.shown_rendering || m.blink != state.shown_blink) {
        state.stale = true;
        state.shown_rows = m.rows;
        state.shown_rendering = rendering;
        state.shown_blink = m.blink;
    }
    if (state.stale) werase(stdscr);
    // A terminal smaller than the screen shows the part that fits.
    const int rows = m.rows < LINES ? m.rows : LINES;
    const int cols = screen_columns < COLS ? screen_columns : COLS;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const int at = (r * screen_columns + c) * 2;
            const uint8_t ch = m.video[at], attr = m.video[at + 1];
            if (!state.stale && state.shown[at] == ch && state.shown[at + 1] == attr) continue;
            draw_cell(r, c, ch, attr, rendering, m.blink);
            state.shown[at] = ch;
            state.shown[at + 1] = attr;
        }
    state.stale = false;
    place_cursor(m, rows, cols);
    wnoutrefresh(stdscr);
    doupdate();
}

} // namespace platform::frontend
