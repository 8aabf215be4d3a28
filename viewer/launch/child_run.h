// Running the program of a launch line: the viewer's screen taken down, the
// program found along the PATH and run swapped out or with the viewer
// resident, a failure reported, the screen set up again.
#pragma once
#include <cstdint>
#include "common/pstring.h"

// 0 when the child was started and has ended, whatever its own exit status;
// else a DOS error code of the program start, or 1 when the swap-out failed.
extern uint16_t run_result;

// Parses the launch line, runs its program, reports and restores the
// screen. The caller draws the page again.
void run_launch_line(Text line);
// Finds the program and runs it; sets run_result.
void run_program(Text name, Text arguments, bool no_swap);

// The path to execute, whole: a path that does not fit is refused, never cut,
// since a cut path would name another program.
using ProgramPath = String255;
// 0 and the path; 2 when the program is found nowhere; 3 when a place the
// search had to look at has a name too long to hold.
uint16_t find_program(Text name, ProgramPath& path);
