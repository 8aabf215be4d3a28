// The viewer engine that a book executable is copied from must be a program
// that runs: an ELF program for this machine or a DOS (MZ) program, whole.
// Anything else would give a book that the system refuses at its start, or
// that a shell runs as a script.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Empty when the engine is such a program, else what is wrong with it.
std::string engine_problem(const std::vector<uint8_t>& engine);
