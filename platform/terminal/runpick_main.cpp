// runpick in a POSIX terminal. The launcher takes its own path from the
// command line's first word, so that word becomes the resolved path of the
// running executable: the menu is made of the programs beside it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include "common/cp437.h"
#include "launcher/launcher.h"
#include "platform/exit.h"
#include "platform/host.h"
#include "platform/pc/model.h"
#include "platform/terminal/terminal.h"

namespace {

void append_utf8(std::string& out, uint16_t code_point)
{
    if (code_point < 0x80) {
        out += static_cast<char>(code_point);
    } else if (code_point < 0x800) {
        out += static_cast<char>(0xC0 | code_point >> 6);
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | code_point >> 12);
        out += static_cast<char>(0x80 | (code_point >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    }
}

// The usage text and the messages that end the launcher go through the
// console's text output, as on DOS, where they stay on the screen once the
// program has ended. The terminal goes back to the shell's screen at the
// end, so the rows that output wrote are copied there, each byte as its
// glyph: nothing reaches the terminal as a control sequence. Runs after the
// front end has handed the terminal back.
void keep_message_rows()
{
    const platform::PcModel& m = platform::pc();
    const int rows = m.cursor_row + (m.cursor_col > 0 ? 1 : 0);
    std::string text;
    bool any = false;
    for (int row = 0; row < rows; ++row) {
        int end = platform::screen_columns;
        const uint8_t* cells = m.video + row * platform::screen_columns * 2;
        while (end > 0 && (cells[(end - 1) * 2] == ' ' || cells[(end - 1) * 2] == 0)) --end;
        for (int col = 0; col < end; ++col) append_utf8(text, cp437_unicode[cells[col * 2]]);
        text += '\n';
        any = any || end > 0;
    }
    if (any) std::fwrite(text.data(), 1, text.size(), stdout);
}

} // namespace

int main(int argc, char** argv)
{
    platform::terminal_start(argc, argv);
    std::atexit(keep_message_rows);
    static char own_path[4096];
    platform::own_program_path(own_path, sizeof own_path);
    static std::vector<const char*> arguments(argv, argv + argc);
    if (arguments.empty()) arguments.push_back(own_path);
    arguments[0] = own_path;
    platform::set_arguments(static_cast<int>(arguments.size()), arguments.data());
    runpick_main();
    platform::exit_program(0);
}
