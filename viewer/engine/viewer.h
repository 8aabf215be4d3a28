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

constexpr char help_file_name[] = "HELP.DOC";
// Start-up's search: sets help_available, and help_path where it is chosen
// now. The terminal may leave help_path empty with help_available set: a
// help file is there, and settle_help_path chooses which one before it is
// read.
void find_help_file();
void settle_help_path();
// Sets help_path to the first help file of "." and the PATH, help_available
// when there is one.
void find_help_on_path();
// The help file at path opened for reading, when it is a disk file: a device
// or a pipe of that name counts as no help file, at the search and the reading.
// When false, error is the open's code, or dos_ok for a device.
bool open_help_at(const char* path, uint16_t& handle, uint16_t& error);
