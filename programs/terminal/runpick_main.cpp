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
    const std::string text = platform::terminal::written_lines(m.video, m.cursor_row, m.cursor_col, m.columns);
    std::fwrite(text.data(), 1, text.size(), stdout);
}

void print_usage(const char* name)
{
    std::printf("Usage: %s [?]\n"
                "Shows a menu of the programs in its own folder (every file there that you\n"
                "may run, and every file whose name ends in .exe, but itself) and runs the\n"
                "one picked: arrows choose, Enter runs it, Esc leaves.\n\n"
                "  ?          the short usage text (as does any single argument that\n"
                "             holds a question mark, such as /?)\n"
                "  --help     this text\n"
                "  --version  runpick's version\n\n"
                "A file runpick.cfg beside it (the name in any case) may hold a colour\n"
                "scheme (a digit from 1 to 7), up to 3 title lines, a line NO PAUSE (no key\n"
                "asked for after a program) and lines name=description, which offer only\n"
                "the programs named, in that order.\n\n"
                "Every key and setting: man runpick\n",
                name);
}

} // namespace

int main(int argc, char** argv)
{
    answer_information_options(argc, argv, "runpick", print_usage);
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
