// Whole files in and out. A file is written under a temporary name beside
// its place and renamed into place only when complete, so a failure never
// leaves a half-written book behind.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

bool read_file(const std::string& path, std::vector<uint8_t>& bytes);

// Empty when written, else what went wrong.
std::string write_file(const std::string& path, const std::vector<uint8_t>& bytes, bool executable);
