// A terminfo template with its parameters filled in: the whole % language
// (a stack of numbers, variables, arithmetic, conditions, printf-like
// conversions). Padding is left in.
#pragma once
#include <string>

namespace platform::terminal {

// The template cap with p1 and p2 (the others 0).
std::string with_parameters(const char* cap, int p1, int p2);

} // namespace platform::terminal
