// The terminal front end's start and end: checking and setting up the
// terminal, the display the program is told it has, handing the terminal to
// a child program and back, and restoring it on the way out.
#include <sys/ioctl.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "platform/frontend.h"
#include "platform/host.h"
#include "platform/book/visible_text.h"
#include "platform/pc/model.h"
#include "platform/terminal/capabilities.h"
#include "platform/terminal/screen.h"
#include "platform/terminal/signals.h"
#include "platform/terminal/terminal.h"
#include "platform/terminal/tty_modes.h"

namespace platform {

namespace {

constexpr int min_columns = screen_columns;
constexpr int min_rows = 25;

DisplayProfile profile;

[[noreturn]] void refuse(const char* program, const char* reason)
{
    const char* slash = std::strrchr(program, '/');
    std::fprintf(stderr, "%s: %s\n", visible_text(slash ? slash + 1 : program).c_str(), reason);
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

// A fatal signal puts back the shell's mode, normal colours, the cursor and
// the normal screen.
void prepare_fatal_signal_restore(const terminal::Capabilities& caps)
{
    const std::string text = caps.sgr0 + caps.cnorm + caps.rmcup + "\r\n";
    terminal::prepare_fatal_restore(terminal::shell_mode(), text.c_str());
}

void restore_at_exit() { terminal::screen_leave(); }

} // namespace

void terminal_start(int argc, char** argv)
{
    set_arguments(argc, argv);
    const uint8_t rows = rows_for(terminal_rows(argv[0]));
    terminal::save_shell_mode();
    terminal::install_signal_handlers();
    if (!terminal::load_terminal_description()) refuse(argv[0], "does not know this terminal type (TERM)");
    const terminal::Capabilities caps = terminal::terminal_capabilities();
    if (caps.cup.empty()) refuse(argv[0], "cannot move the cursor of this terminal type (TERM)");
    terminal::use_program_mode();
    const char* no_color = std::getenv("NO_COLOR");
    const bool colour = caps.colours >= 8 && !(no_color && *no_color);
    terminal::screen_start(caps, colour);
    prepare_fatal_signal_restore(caps);
    std::atexit(restore_at_exit);

    // A monochrome display on a VGA starts in mode 7, as its BIOS sets it.
    profile = {Adapter::vga, colour, static_cast<uint8_t>(colour ? 3 : 7), rows, rows};
}

namespace frontend {

const DisplayProfile& display_profile() { return profile; }

void bell() { terminal::screen_bell(); }

void release_terminal()
{
    terminal::screen_leave_for_child();
    terminal::child_owns_terminal(true);
}

void reclaim_terminal()
{
    terminal::child_owns_terminal(false);
    terminal::screen_shell_view();
}

int ending_signal() { return terminal::noted_ending_signal(); }

void finish(uint8_t code)
{
    terminal::screen_leave();
    std::exit(code);
}

} // namespace frontend
} // namespace platform
