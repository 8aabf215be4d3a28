// Standard output while a full-screen front end owns the terminal: it is
// held, and written when the front end gives the terminal back, so that it
// lands on the shell's screen instead of the program's.
#pragma once

namespace platform::posix {

void hold_stdout(bool on);   // off writes out what was held

} // namespace platform::posix
