// The file bookpack writes. "-" is standard output. A file that exists and
// is not a regular file (a device, a FIFO, or a link to one) is written in
// place, through any link; a link to no file is refused. A regular file, or a new one, is written under
// no name beside its place and only then linked in over the old file,
// which keeps its mode: a failure or a kill never leaves a half-written
// book, nor a temporary file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The name as messages give it.
std::string output_name(const std::string& path);

// Empty when written, else what went wrong.
std::string write_output(const std::string& path, const std::vector<uint8_t>& bytes, bool executable);
