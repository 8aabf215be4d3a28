// What the POSIX target gives a terminal front end for its output.
#pragma once
#include <cstddef>

namespace platform::posix {

// Standard output while a full-screen front end owns the terminal: it is
// held, and written when the front end gives the terminal back, so that it
// lands on the shell's screen instead of the program's.
void hold_stdout(bool on);   // off writes out what was held

// Writing a whole buffer to a descriptor that may be non-blocking (a
// terminal left so by a crashed program): when it takes no more, the write
// waits until it does, so nothing is dropped. False when the descriptor
// fails, or when give_up (if given) says so after a signal interrupted the
// write or its wait.
bool write_whole(int fd, const char* bytes, size_t count, bool (*give_up)() = nullptr);

} // namespace platform::posix
