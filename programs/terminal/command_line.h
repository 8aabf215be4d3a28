// The options every POSIX program answers before the terminal is checked:
// --version and --help.
#pragma once
#include <string>

// With --version as the one argument: prints "PROGRAM VERSION" and ends the
// program with exit code 0; with --help, the same with the usage (given the
// name the program was called by). Otherwise returns, and the program reads
// its command line as ever.
void answer_information_options(int argc, char** argv, const char* program, void (*print_usage)(const char* name));

// Where an installed document lies, found from this program's own file as
// the installation places them: "man1/bookview.1" in the manual pages'
// folder, or "book-format.md" in the documentation's. Empty when it is not
// there (a program run from its build directory).
std::string installed_man_page(const char* name);
std::string installed_document(const char* name);

// Takes the option out of the command line where it stands before any "--":
// true when it was there. The words after it move up.
bool take_option(int& argc, char** argv, const char* option);

// --mouse before any "--": taken out of the command line and the terminal
// asked to report the mouse.
void take_mouse_option(int& argc, char** argv);
