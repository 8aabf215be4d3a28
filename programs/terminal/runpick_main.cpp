// runpick in a POSIX terminal. The launcher takes its own path from the
// command line's first word, so that word becomes the path it was started
// by, found as the shell found it: the menu is made of the programs of the
// folder the user ran it from, a link to it among them.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include "launcher/runpick.h"
#include "platform/exit.h"
#include "platform/host.h"
#include "platform/pc/model.h"
#include "platform/terminal/shell_lines.h"
#include "platform/terminal/terminal.h"
#include "programs/terminal/command_line.h"

namespace {

// The usage text and the messages that end the launcher go through the
// console's text output, as on DOS, where they stay on the screen once the
// program has ended. The terminal goes back to the shell's screen at the
// end, so the rows that output wrote are copied there as plain lines.
// Runs after the front end has handed the terminal back.
void keep_message_rows()
{
    const platform::PcModel& m = platform::pc();
    const std::string text = platform::terminal::written_lines(m.video, m.cursor_row, m.cursor_col);
    std::fwrite(text.data(), 1, text.size(), stdout);
}

} // namespace

int main(int argc, char** argv)
{
    answer_information_options(argc, argv, "runpick", nullptr);
    take_mouse_option(argc, argv);
    platform::terminal_start(argc, argv);
    std::atexit(keep_message_rows);
    static char own_path[4096];
    platform::invoked_program_path(argc > 0 ? argv[0] : "", own_path, sizeof own_path);
    static std::vector<const char*> arguments(argv, argv + argc);
    if (arguments.empty()) arguments.push_back(own_path);
    arguments[0] = own_path;
    platform::set_arguments(static_cast<int>(arguments.size()), arguments.data());
    runpick_main();
    platform::exit_program(0);
}
