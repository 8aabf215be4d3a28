// The terminal's line settings: the shell's, as the program found them, and
// the program's own.
#pragma once
#include <termios.h>

namespace platform::terminal {

void save_shell_mode();                // once, at start
const termios& shell_mode();
void use_shell_mode();
// Every key reaches the program: no echo, no line editing, no flow control
// (Ctrl+S and Ctrl+Q are keys), no Ctrl+V quoting, Enter as CR; Ctrl+C and
// Ctrl+Z stay signals. A line feed written only moves down a row.
void use_program_mode();

} // namespace platform::terminal
