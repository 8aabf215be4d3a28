// Starting a program: the platform's program execution service.
#pragma once
#include <cstdint>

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

} // namespace platform
