// Padding in a control string ($<5>, $<2.5*/>): the delay it asks for,
// sent as pad characters at the terminal's line speed.
#pragma once
#include <string>

namespace platform::terminal {

// The pad character (pad_char's first byte, NUL without one), whether the
// terminal takes none (no_pad_char), and the speed of the terminal at fd.
void use_padding(const char* pad_char, bool no_pad_char, int fd);
// s with each delay replaced by its pad characters.
std::string padded(const char* s);

} // namespace platform::terminal
