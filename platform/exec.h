// Starting a program: the platform's program execution service.
#pragma once
#include <cstdint>
#include "platform/host.h"

namespace platform {

// Runs the program at path with the argument string (cut to 126 characters,
// split into words on blanks), the environment inherited, the terminal handed
// over and taken back. Returns 0 when it ran (whatever its own exit status),
// else a DOS error: 2 not found, 8 not enough memory, another code otherwise.
uint16_t exec_program(const char* path, const char* arguments);

// True when the name (found like any file name, case ignored when there is
// no exact match) is a regular file that this user may execute: a program
// exec_program would start.
bool file_is_executable(const char* name);

// The programs of a directory, one bare name at a time, as a menu of them
// shows them. On DOS: what the directory search for dir + "*.EXE" finds with
// every attribute. On POSIX: the regular files that the user may execute and
// every other file whose name ends in ".exe" in any case; never a directory.
// dir is empty (the current directory) or ends in a separator. Results as
// find_first and find_next; find_close_program releases the search.
uint16_t find_first_program(const char* dir, FindData* found);
uint16_t find_next_program(FindData* found);
void find_close_program(FindData* found);

// Whether such a menu holds any program of its directory (POSIX), so that
// a message about it names the directory and the programs, not the DOS
// search mask.
#ifdef BOOKVIEW_DOS
constexpr bool menu_of_any_program = false;
#else
constexpr bool menu_of_any_program = true;
#endif

} // namespace platform
