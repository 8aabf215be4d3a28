// Ending the program: exit steps run newest first, then the front end hands
// the terminal back and the process ends with the code.
#pragma once
#include <cstdint>

namespace platform {

using ExitStep = void (*)();
void add_exit_step(ExitStep step);          // placed in front of the chain
[[noreturn]] void exit_program(uint8_t code);

} // namespace platform
