// Signals of the terminal front end. The handlers only note what came; the
// work (ending the program, stopping, repainting) happens at the safe points
// where the front end waits or polls for keys.
#pragma once
#include <termios.h>

namespace platform::terminal {

// Exit codes of the ways out that signals take.
constexpr int interrupt_exit_code = 255;   // Ctrl+C, as Ctrl+Break
constexpr int hangup_exit_code = 129;      // SIGHUP or the end of the terminal's input
constexpr int signal_exit_base = 128;      // any other ending signal N: 128 + N, as a shell reports it

// Signals whose default ends the process end it through the exit steps;
// SIGPIPE and SIGXFSZ are ignored, so that the write fails instead.
void install_signal_handlers();
// The signal that asked the program to end and has not been acted on yet; 0 when none.
int noted_ending_signal();
// A handled signal has come that act_on_signals has yet to act on.
bool anything_noted();
// At a safe point: ends the program, stops it or repaints, as signals asked.
void act_on_signals();
// Sleeps until a handled signal arrives, timeout_ms pass (-1: no limit) or,
// when watch_input is set, standard input has bytes. Never misses a signal
// that arrives just before the sleep. True when it ended for input (bytes or
// the terminal's end).
bool wait_for_event(bool watch_input, int timeout_ms);

// While a child program has the terminal, Ctrl+Z stops the whole job.
void child_owns_terminal(bool yes);

// What a fatal signal restores before the process dies: the terminal mode
// the program found and the control strings that end the full-screen mode.
// The mode alone while the shell view shows, both while the program has the
// screen.
enum class FatalRestore { none, mode, mode_and_screen };
void prepare_fatal_restore(const termios& mode, const char* text);
void arm_fatal_restore(FatalRestore what);

} // namespace platform::terminal
