// The viewer's state reset, start, run and stop.
#pragma once
#include <cstdint>

// Every record of the viewer and its tools at its start values.
void reset_viewer();
void run_viewer();
void start_viewer();
void stop_viewer();
[[noreturn]] void quit_viewer();   // stop_viewer, then exit code 0
void pad_section_names();
bool find_help_file();             // sets help_path and help_available
// The help file at path opened for reading, when it is a disk file: a device
// or a pipe of that name counts as no help file, at the search and the reading.
// When false, error is the open's code, or dos_ok for a device.
bool open_help_at(const char* path, uint16_t& handle, uint16_t& error);
