// The terminal's line settings: the shell's, as the program found them, and
// the program's own.
#pragma once
#include <termios.h>
#include <string>

namespace platform::terminal {

void save_shell_mode();                // once, at start
const termios& shell_mode();
void use_shell_mode();
// Every key reaches the program: no echo, no line editing, no flow control
// (Ctrl+S and Ctrl+Q are keys), no Ctrl+V quoting, Enter as CR; Ctrl+C and
// Ctrl+Z stay signals. A line feed written only moves down a row.
void use_program_mode();

// The terminal's own input modes while the program has its screen: pasted
// text in brackets (told from typed keys), the wheel sent as Up and Down on
// the alternate screen (the terminal keeps its text selection); with mouse
// reports asked for (--mouse), the buttons and the wheel reported (SGR).
void report_mouse(bool on);
std::string input_modes_on();
// Every one of them off: what the shell's screen and a child get.
std::string input_modes_off();

} // namespace platform::terminal
