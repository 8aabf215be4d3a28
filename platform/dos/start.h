// The DOS platform's start: what each program's main calls first.
#pragma once

namespace platform {

// The Ctrl+Break and critical-error handlers, the environment and command
// line, the console's view of the screen.
void dos_start();

// Around a child program: the vectors the program took over go back to
// their owners of before, and are taken again afterwards.
void hand_back_vectors();
void take_vectors();

void process_init();
void console_init();

// Ctrl+Break: a break seen since the last look ends the program.
void check_break();
[[noreturn]] void end_by_break();
// The video mode, rows and cursor shape as the program found them.
void restore_found_screen();

} // namespace platform
