// The terminal front end's start and end: checking and setting up the
// terminal, the display the program is told it has, handing the terminal to
// a child program and back, and restoring it on the way out.
#include <langinfo.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <curses.h>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "platform/frontend.h"
#include "platform/host.h"
#include "platform/pc/model.h"
#include "platform/terminal/screen.h"
#include "platform/terminal/signals.h"
#include "platform/terminal/terminal.h"

namespace platform {

namespace {

constexpr int min_columns = screen_columns;
constexpr int min_rows = 25;

DisplayProfile profile;
termios shell_mode;   // the terminal mode the program found

[[noreturn]] void refuse(const char* program, const char* reason)
{
    const char* slash = std::strrchr(program, '/');
    std::fprintf(stderr, "%s: %s\n", slash ? slash + 1 : program, reason);
    std::exit(1);
}

// The most text rows a PC screen offers that the terminal can show.
uint8_t rows_for(int terminal_rows)
{
    static const uint8_t choices[] = {50, 43, 25};
    for (uint8_t rows : choices)
        if (terminal_rows >= rows) return rows;
    return 25;
}

// The glyphs are Unicode: without a UTF-8 character set, use the C one.
void use_utf8_characters()
{
    std::setlocale(LC_ALL, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

// The terminal's rows, after checking it is one and large enough.
int terminal_rows(const char* program)
{
    winsize ws;
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO) || ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0)
        refuse(program, "needs a terminal");
    if (ws.ws_col < min_columns || ws.ws_row < min_rows) {
        char reason[80];
        std::snprintf(reason, sizeof reason, "needs a terminal of at least %dx%d (this one is %dx%d)",
                      min_columns, min_rows, ws.ws_col, ws.ws_row);
        refuse(program, reason);
    }
    return ws.ws_row;
}

// Every key reaches the program: no echo, no line editing, no flow control
// (Ctrl+S and Ctrl+Q are keys), no Ctrl+V quoting, Enter as CR. Ctrl+C and
// Ctrl+Z stay signals.
void set_program_mode()
{
    termios t;
    if (tcgetattr(STDIN_FILENO, &t) != 0) return;
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP);
    t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
    t.c_lflag |= ISIG;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSADRAIN, &t);
    def_prog_mode();
}

void append_capability(char* text, size_t capacity, const char* name)
{
    const char* s = tigetstr(name);
    if (s && s != reinterpret_cast<const char*>(-1)) std::strncat(text, s, capacity - std::strlen(text) - 1);
}

// A fatal signal puts back the shell's mode, normal colours, the cursor and
// the normal screen.
void prepare_fatal_signal_restore()
{
    char text[256] = "";
    append_capability(text, sizeof text, "sgr0");
    append_capability(text, sizeof text, "cnorm");
    append_capability(text, sizeof text, "rmcup");
    std::strncat(text, "\r\n", sizeof text - std::strlen(text) - 1);
    terminal::prepare_fatal_restore(shell_mode, text);
}

void restore_at_exit() { terminal::screen_leave(); }

} // namespace

void terminal_start(int argc, char** argv)
{
    set_arguments(argc, argv);
    use_utf8_characters();
    const uint8_t rows = rows_for(terminal_rows(argv[0]));
    tcgetattr(STDIN_FILENO, &shell_mode);
    // Before curses starts, so that curses leaves these signals to us.
    terminal::install_signal_handlers();
    if (newterm(nullptr, stdout, stdin) == nullptr) refuse(argv[0], "does not know this terminal type (TERM)");
    noecho();
    cbreak();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, FALSE);   // escape sequences are decoded by the front end
    typeahead(-1);           // draw the whole screen even while keys are waiting
    idlok(stdscr, TRUE);     // rows that moved reach the terminal as a scroll
    set_program_mode();
    const char* no_color = std::getenv("NO_COLOR");
    const bool colour = has_colors() && !(no_color && *no_color);
    terminal::screen_start(colour);
    prepare_fatal_signal_restore();
    std::atexit(restore_at_exit);

    // A monochrome display on a VGA starts in mode 7, as its BIOS sets it.
    profile = {Adapter::vga, colour, static_cast<uint8_t>(colour ? 3 : 7), rows, rows};
}

namespace frontend {

const DisplayProfile& display_profile() { return profile; }

void bell()
{
    if (terminal::screen_owned()) beep();
}

void release_terminal()
{
    terminal::screen_leave();
    terminal::child_owns_terminal(true);
}

void reclaim_terminal()
{
    terminal::child_owns_terminal(false);
    terminal::screen_return();
}

void finish(uint8_t code)
{
    terminal::screen_leave();
    std::exit(code);
}

} // namespace frontend
} // namespace platform
