// Launch lines: book lines whose text begins with "[X", then up to two
// options (-P, -S), a ":" and the command up to the next "]". The page shows
// only what follows the "]".
#pragma once
#include <cstdint>
#include "common/pstring.h"

struct LaunchRequest {
    String255 program_name;   // in capitals (a to z only)
    String255 arguments;      // as written, leading blanks removed
    bool no_pause;            // -P: back to the book at once after a clean run
    bool no_swap;             // -S: the viewer stays resident while the child runs
};

// True when the line is a text line that begins with "[X" and holds the
// ":" and the closing "]": a line lacking either is not launchable.
bool is_launch_line(uint16_t line);

// Takes the text of a launch line apart. False when the text lacks the ":"
// or the closing "]": the request then names no program to run.
bool parse_launch_line(Text line, LaunchRequest& request);
