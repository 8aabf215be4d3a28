#include "platform/terminal/tty_modes.h"
#include <unistd.h>

namespace platform::terminal {

namespace {

termios found;   // the shell's
bool mouse_reports = false;

constexpr char paste_on[] = "\033[?2004h", alternate_scroll_on[] = "\033[?1007h";
constexpr char mouse_on[] = "\033[?1000h\033[?1006h";
constexpr char all_off[] = "\033[?1006l\033[?1000l\033[?1007l\033[?2004l";

} // namespace

void save_shell_mode() { tcgetattr(STDIN_FILENO, &found); }

const termios& shell_mode() { return found; }

void use_shell_mode() { tcsetattr(STDIN_FILENO, TCSADRAIN, &found); }

void use_program_mode()
{
    termios t = found;
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP);
    t.c_oflag &= ~static_cast<tcflag_t>(ONLCR | OCRNL | ONLRET);
    t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
    t.c_lflag |= ISIG;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSADRAIN, &t);
}

void report_mouse(bool on) { mouse_reports = on; }

std::string input_modes_on()
{
    std::string modes = std::string(paste_on) + alternate_scroll_on;
    if (mouse_reports) modes += mouse_on;
    return modes;
}

std::string input_modes_off() { return all_off; }

} // namespace platform::terminal
