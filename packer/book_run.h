// Running a book at once, for its author: the book executable goes into a
// private temporary folder, runs in this terminal and is removed again.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Runs the program (given by its bytes) under the name shown as its
// argv[0], with the arguments, and waits for it. The exit code to end with:
// the book's own, or 128 plus the signal that ended it. Before the book
// runs, a failure sets problem and gives 1.
int run_book(const std::vector<uint8_t>& program, const std::string& name,
             const std::vector<std::string>& arguments, std::string& problem);
