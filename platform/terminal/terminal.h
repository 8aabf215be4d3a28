// The terminal front end's start: called first by each program's POSIX main.
#pragma once

namespace platform {

// Takes the command line, checks the terminal (at least 80 x 24, else a
// message on standard error and exit code 1), sets it up and installs the
// handlers that restore it on every way out.
void terminal_start(int argc, char** argv);

} // namespace platform
