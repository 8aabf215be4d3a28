#include "platform/terminal/tty_modes.h"
#include <unistd.h>

namespace platform::terminal {

namespace {

termios found;   // the shell's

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

} // namespace platform::terminal
