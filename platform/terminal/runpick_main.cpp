// runpick in a POSIX terminal. The launcher takes its own path from the
// command line's first word, so that word becomes the resolved path of the
// running executable: the menu is made of the programs beside it.
#include <vector>
#include "launcher/launcher.h"
#include "platform/exit.h"
#include "platform/host.h"
#include "platform/terminal/terminal.h"

int main(int argc, char** argv)
{
    platform::terminal_start(argc, argv);
    static char own_path[4096];
    platform::own_program_path(own_path, sizeof own_path);
    static std::vector<const char*> arguments(argv, argv + argc);
    if (arguments.empty()) arguments.push_back(own_path);
    arguments[0] = own_path;
    platform::set_arguments(static_cast<int>(arguments.size()), arguments.data());
    runpick_main();
    platform::exit_program(0);
}
