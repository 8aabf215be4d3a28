// Shows the modelled PC's video memory in the terminal: every cell as its
// code page 437 glyph in Unicode and its attribute's pen. The screen update
// sends only what changed, in one write per showing.
#include <sys/ioctl.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "common/text/cp437.h"
#include "platform/frontend.h"
#include "platform/posix/terminal_output.h"
#include "platform/pc/model.h"
#include "platform/terminal/screen.h"
#include "platform/terminal/screen_update.h"
#include "platform/terminal/shell_lines.h"
#include "platform/terminal/signals.h"
#include "platform/terminal/tty_modes.h"

namespace platform::terminal {

namespace {

struct ScreenState {
    bool owned = false;          // the program has the terminal
    // After a child: the program's mode on the shell's screen, showing what
    // it writes there as lines until it draws its own screen or takes a key.
    bool shell_view = false;
    bool line_started = false;   // the shell view has written a line since the child
    ScreenSnapshot snapshot;     // the characters the shell's screen was given
    bool colours = false;        // colours are shown
    Rendering colour_rendering = Rendering::colour8;
    Capabilities caps;
    TerminalView view;
    Picture picture;
    std::string out;             // bytes not yet written
    // What the last drawing assumed; a change redraws everything.
    uint8_t shown_rows = 0;
    uint16_t shown_columns = 0;
    Rendering shown_rendering = Rendering::colour16;
    bool shown_blink = true;
    bool notice_shown = false;   // the too-small notice is on the terminal
} state;

Rendering rendering_now()
{
    const PcModel& m = pc();
    if (m.mode == 7) return Rendering::mda;
    if (!m.profile.colour_display || !state.colours) return Rendering::grey;
    return state.colour_rendering;
}

bool ending() { return noted_ending_signal() != 0; }

// A terminal that takes no output holds the program only until a signal
// ends it.
void send_output()
{
    posix::write_whole(STDOUT_FILENO, state.out.data(), state.out.size(), ending);
    state.out.clear();
}

// A fatal signal puts back the shell's mode, the whole screen's scroll
// region, normal colours, the cursor and the normal screen.
void prepare_fatal_text(int rows)
{
    const Capabilities& caps = state.caps;
    const std::string region = caps.csr.empty() ? std::string() : format(caps.csr, 0, rows - 1);
    const std::string text = input_modes_off() + region + caps.sgr0 + caps.cnorm + caps.rmcup + "\r\n";
    prepare_fatal_restore(shell_mode(), text.c_str());
}

// The terminal's size now, or what was last known.
winsize terminal_size()
{
    winsize ws;
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) return ws;
    ws.ws_row = static_cast<unsigned short>(state.view.rows);
    ws.ws_col = static_cast<unsigned short>(state.view.cols);
    return ws;
}

int terminal_columns() { return terminal_size().ws_col; }

// Everything drawn again after the screen is cleared, at the terminal's size now.
void redraw_everything()
{
    const winsize ws = terminal_size();
    prepare_fatal_text(ws.ws_row);
    forget_view(state.view, ws.ws_row, ws.ws_col);
    state.notice_shown = false;
    note_terminal_size(ws.ws_row, ws.ws_col);
}

// A terminal too small for the PC screen shows one line that says so, until
// it is large enough again.
void show_size_notice()
{
    if (state.notice_shown) return;
    char text[80];
    const int n = std::snprintf(text, sizeof text, "Make the terminal at least %dx24 (now %dx%d)",
                                screen_columns, state.view.cols, state.view.rows);
    state.out += state.caps.sgr0 + state.caps.clear + state.caps.civis;
    state.out.append(text, static_cast<size_t>(std::min(n, state.view.cols)));
    forget_view(state.view, state.view.rows, state.view.cols);
    state.notice_shown = true;
}

// 0 hidden, 1 normal, 2 block (the shape starts at the cell's top line).
int cursor_shape(const PcModel& m, int rows, int cols)
{
    if ((m.cursor_shape & 0x2000) || m.cursor_row >= rows || m.cursor_col >= cols) return 0;
    return (m.cursor_shape >> 8 & 0x1F) == 0 ? 2 : 1;
}

// The rows the console scrolled since the last showing, taken from the model.
RowsMoved take_moved(PcModel& m)
{
    const RowsMoved moved = m.moves_mixed ? RowsMoved{} : RowsMoved{m.moved_top, m.moved_bottom, m.moved_by};
    m.moved_by = 0;
    m.moves_mixed = false;
    return moved;
}

// The look of each attribute, for the rendering and blink switch it was
// made for: its pen, and a blank for a hidden attribute (glyph 0: the
// cell's own character's).
struct AttributeLooks {
    bool made = false;
    Rendering rendering = Rendering::colour16;
    bool blink = false;
    Look looks[256];
} looks;

// The looks for a rendering and blink switch; remade says they changed.
const Look* looks_for(Rendering rendering, bool blink, bool& remade)
{
    remade = !looks.made || looks.rendering != rendering || looks.blink != blink;
    if (remade) {
        looks.made = true;
        looks.rendering = rendering;
        looks.blink = blink;
        for (int attr = 0; attr < 256; ++attr) {
            const CellStyle s = cell_style(static_cast<uint8_t>(attr), rendering, blink);
            looks.looks[attr] = Look{s.hidden ? uint16_t{0x20} : uint16_t{0}, s};
        }
    }
    return looks.looks;
}

// The video memory the picture was last made from: a row whose cells are
// the same is the same in the picture, and rows the console scrolled move
// in both before they are compared.
struct PictureSource {
    bool known = false;
    int rows = 0;
    int row_bytes = 0;              // 2 bytes a column
    uint8_t video[video_bytes];
    uint8_t* row[most_screen_rows];   // each row's bytes in video: a scroll moves pointers
    bool stale[most_screen_rows];     // a row scrolled in: changed, whatever its bytes
} source;

void move_source_rows(const RowsMoved& moved)
{
    if (moved.by == 0) return;
    const int n = std::abs(moved.by);
    uint8_t** first = source.row + moved.top;
    uint8_t** end = source.row + moved.bottom + 1;
    std::rotate(first, moved.by > 0 ? first + n : end - n, end);
    move_rows(state.picture.cells, moved.top, moved.bottom, moved.by);
    const int fresh = moved.by > 0 ? moved.bottom - n + 1 : moved.top;
    std::fill(source.stale + fresh, source.stale + fresh + n, true);
}

// The cells from..to-1 of a video row made into looks.
void make_cells(Look* cells, const uint8_t* row, const Look* attribute_looks, int from, int to)
{
    for (int c = from; c < to; ++c) {
        // Copied as memory: one move, not one for each field.
        const Look& look = attribute_looks[row[c * 2 + 1]];
        std::memcpy(&cells[c], &look, sizeof look);
        if (look.glyph == 0) cells[c].glyph = cp437_unicode[row[c * 2]];
    }
}

// The first and one past the last of the cols cells in which rows a and b,
// which differ, differ; compared four cells a word.
struct CellSpan {
    int from = 0, to = 0;
};

uint64_t word_at(const uint8_t* row, int c)
{
    uint64_t w;
    std::memcpy(&w, row + c * 2, sizeof w);
    return w;
}

bool same_cell(const uint8_t* a, const uint8_t* b, int c) { return a[c * 2] == b[c * 2] && a[c * 2 + 1] == b[c * 2 + 1]; }

CellSpan differing_cells(const uint8_t* a, const uint8_t* b, int cols)
{
    constexpr int step = 4;
    int from = 0;
    while (from + step <= cols && word_at(a, from) == word_at(b, from)) from += step;
    while (same_cell(a, b, from)) ++from;
    int to = cols;
    while (to - step > from && word_at(a, to - step) == word_at(b, to - step)) to -= step;
    while (same_cell(a, b, to - 1)) --to;
    return {from, to};
}

void make_picture(const PcModel& m, Rendering rendering, const RowsMoved& moved)
{
    bool remade = false;
    const Look* attribute_looks = looks_for(rendering, m.blink, remade);
    const int rows = std::min<int>(m.rows, most_screen_rows);
    const int cols = std::min<int>(m.columns, most_screen_columns);
    const int row_bytes = cols * 2;
    const bool all = remade || !source.known || source.rows != rows || source.row_bytes != row_bytes ||
                     !move_fits(moved, rows);
    if (!all) move_source_rows(moved);
    // Every row is made again at another width.
    if (!source.known || source.row_bytes != row_bytes) {
        state.picture.cells.point_rows(cols);
        for (int r = 0; r < most_screen_rows; ++r) source.row[r] = &source.video[r * row_bytes];
    }
    state.picture.rows = rows;
    state.picture.cols = cols;
    state.picture.moved = moved;
    // Unless all are made again, each row's looks are made from its source
    // row (moved with it): only the cells whose bytes changed are made again.
    for (int r = 0; r < rows; ++r) {
        const uint8_t* row = &m.video[r * row_bytes];
        const bool same = !all && std::memcmp(row, source.row[r], row_bytes) == 0;
        state.picture.unchanged[r] = same && !source.stale[r];
        source.stale[r] = false;
        if (same) continue;
        const CellSpan span = all ? CellSpan{0, cols} : differing_cells(row, source.row[r], cols);
        std::memcpy(source.row[r] + span.from * 2, row + span.from * 2, (span.to - span.from) * 2);
        make_cells(state.picture.cells[r], row, attribute_looks, span.from, span.to);
    }
    source.known = true;
    source.rows = rows;
    source.row_bytes = row_bytes;
}

void take_terminal()
{
    state.owned = true;
    state.shell_view = false;
    posix::hold_stdout(true);
    arm_fatal_restore(FatalRestore::mode_and_screen);
    state.out += state.caps.smcup;
    redraw_everything();
    reset_modes(state.view, state.caps, state.out);
    state.out += input_modes_on();
}

} // namespace

void screen_start(const Capabilities& caps, bool colours)
{
    state.caps = with_plain_reset(caps);
    state.colours = colours;
    state.colour_rendering = caps.colours >= 16 ? Rendering::colour16 : Rendering::colour8;
    take_terminal();
}

bool screen_in_program_mode() { return state.owned || state.shell_view; }

bool screen_in_shell_view() { return state.shell_view; }

void screen_leave()
{
    if (state.shell_view) {
        state.shell_view = false;
        arm_fatal_restore(FatalRestore::none);
        use_shell_mode();
    }
    if (!state.owned) return;
    // The program's own screen is about to go: its last picture is drawn
    // only where it stays, on a terminal without one.
    if (state.caps.rmcup.empty()) frontend::present();
    leave_view(state.view, state.caps, state.out);
    state.out += input_modes_off() + state.caps.rmcup;
    send_output();
    use_shell_mode();
    state.owned = false;
    arm_fatal_restore(FatalRestore::none);
    posix::hold_stdout(false);
}

void screen_leave_for_child()
{
    screen_leave();
    const PcModel& m = pc();
    if (blank_below_cursor(m.video, m.rows, m.cursor_row, m.columns)) {
        state.out = written_lines(m.video, m.cursor_row, m.cursor_col, m.columns);
        send_output();
    }
    take_snapshot(state.snapshot, m.video, m.rows, m.columns);
}

void screen_shell_view()
{
    use_program_mode();
    state.shell_view = true;
    state.line_started = false;
    arm_fatal_restore(FatalRestore::mode);
}

void screen_return()
{
    use_program_mode();
    take_terminal();
    frontend::present();
}

void screen_resize()
{
    use_program_mode();
    redraw_everything();
    frontend::present();
}

void screen_bell()
{
    if (!state.owned) return;
    state.out += state.caps.bel;
    send_output();
}

} // namespace platform::terminal

namespace platform::frontend {

using namespace platform::terminal;

void present()
{
    PcModel& m = pc();
    const RowsMoved moved = take_moved(m);
    if (state.shell_view) {
        std::string lines;
        if (!lines_since_snapshot(state.snapshot, m.video, m.rows, lines, m.columns)) {
            screen_return();
            return;
        }
        if (!lines.empty() && !state.line_started) {
            state.out += fresh_line(state.caps, terminal_columns());
            state.line_started = true;
        }
        state.out += lines;
        send_output();
        return;
    }
    if (!state.owned) return;
    if (!large_enough(state.view.rows, state.view.cols)) {
        show_size_notice();
        send_output();
        return;
    }
    const Rendering rendering = rendering_now();
    if (m.rows != state.shown_rows || m.columns != state.shown_columns || rendering != state.shown_rendering ||
        m.blink != state.shown_blink) {
        state.view.known = false;
        state.shown_rows = m.rows;
        state.shown_columns = m.columns;
        state.shown_rendering = rendering;
        state.shown_blink = m.blink;
    }
    make_picture(m, rendering, moved);
    update_view(state.view, state.caps, state.picture, state.out);
    const int rows = std::min(state.picture.rows, state.view.rows);
    const int cols = std::min(state.picture.cols, state.view.cols);
    place_cursor(state.view, state.caps, cursor_shape(m, rows, cols), m.cursor_row, m.cursor_col, state.out);
    send_output();
}

} // namespace platform::frontend
