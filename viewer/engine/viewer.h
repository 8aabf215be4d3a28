// The viewer's start, run and stop.
#pragma once

void run_viewer();
void start_viewer();
void stop_viewer();
[[noreturn]] void quit_viewer();   // stop_viewer, then exit code 0
void pad_section_names();
bool find_help_file();             // sets help_path and help_available
