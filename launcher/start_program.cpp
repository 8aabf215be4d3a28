// Running the chosen program: a blank screen, the program started with no
// arguments, its start failures reported, and the key prompt.
#include "console/cursor.h"
#include "console/fills.h"
#include "console/keyboard.h"
#include "console/screen_state.h"
#include "launcher/config.h"
#include "launcher/launcher_state.h"
#include "launcher/paths.h"
#include "launcher/start_program.h"
#include "platform/exec.h"
#include "platform/host.h"

namespace {

void show_start_failure(uint16_t result, const char* command)
{
    String255 message{};
    if (result == platform::dos_file_not_found) {
        message.append(command);
        message.append(" not found");
        message = shown(message);
    } else if (result == platform::dos_no_memory) {
        message.assign("Not enough memory");
    } else {
        message.assign("Cannot execute ");
        message.append(command);
        message.append(": ");
        message.append(platform::error_reason(result));
        message = shown(message);
    }
    write_centered(1, screen_width(), 12, 0, 7, message);
}

} // namespace

// The program runs in the launcher's current directory, whatever it is; the
// child's exit code is not looked at, and the screen is not cleared after it:
// the key prompt stands on whatever the screen holds then.
void run_entry()
{
    fill_area(1, 1, screen_width(), launcher.screen_rows, 7, 0, ' ');
    cursor_on();
    char command[joined_path_capacity];
    join_path(command, launcher.home_dir, launcher.menu_entries[launcher_menu.selected - 1].file_name);
    const uint16_t result = platform::exec_program(command, "");
    const bool failed = result != platform::dos_ok;
    if (failed) show_start_failure(result, command);
    cursor_off();
    if (failed || launcher.pause_after_run) {
        write_centered(1, screen_width(), launcher.screen_rows, 15, 0, "Press any key to return to menu");
        read_key();
    }
}
