// The terminal screen: the front end's view of the modelled PC's video memory.
#pragma once
#include "platform/terminal/capabilities.h"

namespace platform::terminal {

// Takes the terminal (its full-screen mode) with what it can do; colours
// false shows attributes only.
void screen_start(const Capabilities& caps, bool colours);
// The terminal is in the program's mode: it has the screen or shows the shell view.
bool screen_in_program_mode();
bool screen_in_shell_view();
// Hands the terminal back in the mode the program found it (the shell's).
void screen_leave();
// Before a child program: the terminal handed back, with what teletype
// output wrote on a cleared screen (as "Executing" and the name) copied to
// the shell's screen above the child's output.
void screen_leave_for_child();
// After it: the shell view, the program's mode on the shell's screen, where
// what the program writes next (a key prompt, a message) appears as lines
// under the child's output. Drawing its own screen again or taking a key
// takes the terminal back.
void screen_shell_view();
// Takes it again: program mode, size re-read, every cell drawn.
void screen_return();
// The terminal changed size or came back from a stop: program mode, size
// re-read, every cell drawn.
void screen_resize();
void screen_bell();

// At least 80 columns and 24 rows: room for the PC screen.
bool large_enough(int rows, int cols);
// The terminal's size after a resize: another number of rows for the PC
// screen (50, 43, 25 or 24) is offered to the program as a display change;
// a terminal too small for any keeps the rows it had.
void note_terminal_size(int rows, int cols);

} // namespace platform::terminal
