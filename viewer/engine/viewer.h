// The viewer's start, run and stop, and the engine's main program.
#pragma once

void run_viewer();
void start_viewer();
void stop_viewer();
[[noreturn]] void quit_viewer();   // stop_viewer, then exit code 0
void pad_section_names();
bool find_help_file();             // sets help_path and help_available

// Console kit start, swap executor start, the viewer, exit code 0.
[[noreturn]] void bookview_main();
