// A printer that is a command: BOOKVIEW_PRINTER="|lpr -P desk" pipes each
// printout to a run of that command.
#pragma once
#include <sys/types.h>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::posix {

struct PrinterCommand {
    int input = -1;     // our end of the command's standard input, non-blocking
    pid_t child = -1;
};

// The command's words after the "|", split on blanks with no shell; empty
// when it names none.
std::vector<std::string> printer_command_words(const char* setting);

// Starts the command, found along PATH as execvp does. It reads the pipe; its
// output and messages go nowhere (they would land on the viewer's screen);
// it runs in a process group of its own, away from the terminal's signals,
// with every signal at its default. dos_ok, or the code of the failed start.
uint16_t start_printer_command(const std::vector<std::string>& words, PrinterCommand& command);

// Closes the pipe and waits for the command to end: dos_ok when it ended with
// exit status 0. A signal that ends the program ends the wait; a command
// that stops (for the terminal, say) is ended.
uint16_t finish_printer_command(PrinterCommand& command);

} // namespace platform::posix
