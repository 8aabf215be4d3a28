// The launcher's start-up order and its main loop: menu, child run, menu,
// until Esc.
#include "console/cursor.h"
#include "console/fills.h"
#include "console/screen_state.h"
#include "console/start.h"
#include "launcher/config.h"
#include "launcher/launcher_state.h"
#include "launcher/menu_screen.h"
#include "launcher/messages.h"
#include "launcher/paths.h"
#include "launcher/program_list.h"
#include "launcher/runpick.h"
#include "launcher/start_program.h"
#include "platform/exec.h"
#include "platform/pc.h"

Launcher launcher;
MenuScreen launcher_menu;

namespace {

// An empty list ends the launcher; a full one is a warning, since the search
// stopped at the 56th program.
void check_program_list()
{
    if (launcher.entry_count == 0) {
        if (launcher.named_list && platform::menu_of_any_program) fatal_missing_programs();
        if (launcher.named_list) fatal_message("Required files not found");
        String255 message{};
        if (platform::menu_of_any_program) {
            message.assign("No programs found in ");
            message.append(shown_folder());
        } else {
            message.assign("No files found matching ");
            message.append(launcher.search_mask);
        }
        fatal_message(message);
    }
    if (launcher.entry_count == max_menu_entries) warn_too_many();
}

} // namespace

// The records start afresh at every start of the program.
void reset_launcher()
{
    launcher = Launcher{};
    launcher.colour_option = 1;
    launcher.pause_after_run = true;
    launcher_menu = MenuScreen{};
    launcher_menu.selected = 1;
}

void runpick_start()
{
    console_start();
    reset_launcher();
}

void runpick_main()
{
    runpick_start();
    platform::con_clear_screen();
    launcher.screen_rows = static_cast<uint8_t>(platform::con_window_bottom() + 1);
    if (!locate_self()) fatal_message("Program path too long");
    if (usage_requested()) show_usage();
    read_config();
    cursor_off();
    scan_programs();
    check_program_list();
    if (!launcher.named_list) sort_entries();
    pad_labels();

    do {
        choose_menu_colours();
        pick_program();
        if (launcher_menu.selected != 0) run_entry();
    } while (launcher_menu.selected != 0);
    fill_area(1, 1, screen_width(), launcher.screen_rows, 7, 0, ' ');
    cursor_on();
}
