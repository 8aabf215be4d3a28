// The files bookpack reads: named on the command line, "-" for standard
// input. Every failure names the file and the system's reason.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The name as messages give it.
std::string input_name(const std::string& name);

// Opens an input for reading as a stream; -1 after setting problem.
int open_input(const std::string& name, std::string& problem);

// Reads a whole input of at most limit bytes. Empty when read, else what
// went wrong.
std::string read_input(const std::string& name, size_t limit, std::vector<uint8_t>& bytes);

// True when both names lead to one regular file (the same device and
// inode, whatever the names); "-" is standard input, or standard output
// for the second.
bool same_regular_file(const std::string& input, const std::string& output);
