// The terminal front end's start and end: checking and setting up the
// terminal, the display the program is told it has, handing the terminal to
// a child program and back, and restoring it on the way out.
#include <sys/ioctl.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include "common/text/hosted/visible_text.h"
#include "platform/frontend.h"
#include "platform/host.h"
#include "platform/pc/model.h"
#include "platform/terminal/capabilities.h"
#include "platform/terminal/screen.h"
#include "platform/terminal/signals.h"
#include "platform/terminal/terminal.h"
#include "platform/terminal/tty_modes.h"

namespace platform {

namespace {

constexpr int min_columns = screen_columns;
constexpr int min_rows = 24;

DisplayProfile profile;
bool display_change = false;   // the terminal's size gives another screen

[[noreturn]] void refuse(const char* program, const char* reason)
{
    const char* slash = std::strrchr(program, '/');
    std::fprintf(stderr, "%s: %s\n", visible_text(slash ? slash + 1 : program).c_str(), reason);
    std::exit(1);
}

// The terminal's size, after checking it is one and large enough.
winsize terminal_size(const char* program)
{
    winsize ws;
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO) || ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0)
        refuse(program, "needs a terminal");
    if (!terminal::large_enough(ws.ws_row, ws.ws_col)) {
        char reason[80];
        std::snprintf(reason, sizeof reason, "needs a terminal of at least %dx%d (this one is %dx%d)",
                      min_columns, min_rows, ws.ws_col, ws.ws_row);
        refuse(program, reason);
    }
    return ws;
}

std::string term_value()
{
    const char* term = std::getenv("TERM");
    return term ? term : "";
}

// Why the terminal description could not be loaded, and what to do.
std::string unknown_terminal_reason()
{
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0')
        return "TERM is not set; set it to this terminal's type, for example TERM=xterm-256color";
    return "unknown terminal type \"" + std::string(term) +
           "\" (TERM); set TERM to a type that infocmp knows, for example TERM=xterm-256color";
}

void restore_at_exit() { terminal::screen_leave(); }

} // namespace

void terminal_start(int argc, char** argv)
{
    set_arguments(argc, argv);
    const winsize size = terminal_size(argv[0]);
    terminal::save_shell_mode();
    terminal::install_signal_handlers();
    if (!terminal::load_terminal_description(std::getenv("TERM"), STDOUT_FILENO)) refuse(argv[0], unknown_terminal_reason().c_str());
    const terminal::Capabilities caps = terminal::terminal_capabilities();
    if (caps.cup.empty())
        refuse(argv[0], ("cannot move the cursor of terminal type \"" + term_value() + "\" (TERM)").c_str());
    terminal::use_program_mode();
    const char* no_color = std::getenv("NO_COLOR");
    const bool colour = caps.colours >= 8 && !(no_color && *no_color);
    // A monochrome display on a VGA starts in mode 7, as its BIOS sets it.
    // Set before the screen starts, which notes the terminal's size: only a
    // size that gives other rows is a change to draw again for.
    profile = {Adapter::vga, colour, static_cast<uint8_t>(colour ? 3 : 7), 0, 0};
    fit_to_window(profile, size.ws_col, size.ws_row);
    terminal::screen_start(caps, colour);
    std::atexit(restore_at_exit);
}

namespace terminal {

bool large_enough(int rows, int cols) { return cols >= min_columns && rows >= min_rows; }

void note_terminal_size(int rows, int cols)
{
    if (!large_enough(rows, cols)) return;
    DisplayProfile now = profile;
    fit_to_window(now, cols, rows);
    if (now.start_rows == profile.start_rows && now.text_rows == profile.text_rows && now.columns == profile.columns)
        return;
    profile = now;
    display_change = true;
}

} // namespace terminal

namespace frontend {

const DisplayProfile& display_profile() { return profile; }

bool take_display_change()
{
    terminal::act_on_signals();   // a resize noted just now
    const bool changed = display_change;
    display_change = false;
    return changed;
}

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
