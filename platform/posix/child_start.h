// What every child the programs start shares: its words, split as the
// programs split them, and its signals.
#pragma once
#include <spawn.h>
#include <string>
#include <vector>

namespace platform::posix {

// The words of a command line split on blanks (spaces and tabs): no quotes,
// no expansion, no shell.
std::vector<std::string> blank_words(const std::string& line);

// The argument vector of these words, ended by a null pointer; it points
// into words.
std::vector<char*> argument_vector(const std::vector<std::string>& words);

// Every signal of the child at its default, whatever ours are (those we
// ignore would stay ignored), and no signal blocked; flags adds more of
// posix_spawnattr's flags.
void set_child_signals(posix_spawnattr_t* attr, short flags = 0);

} // namespace platform::posix
