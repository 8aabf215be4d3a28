// What the launcher writes through the console's text output: the usage
// text, the messages that end it, and the warning of a full list.
#include "console/cursor.h"
#include "console/screen_writes.h"
#include "launcher/config.h"
#include "launcher/launcher_state.h"
#include "launcher/messages.h"
#include "platform/exit.h"
#include "platform/host.h"
#include "platform/pc.h"

namespace {

const char* const usage_lines[] = {
    "",
    "RUNPICK - Quick menu maker: pick a program, press Enter to run it",
    "Makes a menu out of .exe files found in same directory as itself.",
    "",
    "You can optionally create a textfile called RUNPICK.CFG specifying",
    "screen colours and menu titles.  For example, the file might contain",
    "the following lines:",
    "",
    "   1",
    "   Computer Magazine",
    "   July, 1992",
    "",
    "Colour options are 1..3.  The above example will create a menu",
    "out of all .exe files (except itself) in the same directory as",
    "this program, using colour option 1, with the specified title",
    "and sub-title.  You may also specify a sub-sub-title.",
    "",
    "You may rename RUNPICK.EXE to any name you wish, but the",
    "the configuration file must be named RUNPICK.CFG",
    "",
};

void write_line(const char* line)
{
    uint16_t n = 0;
    while (line[n] != 0) ++n;
    platform::con_write_line(reinterpret_cast<const uint8_t*>(line), n);
}

// The console's output acts on the bell, backspace, line feed and carriage
// return; a message that carries a path shows those bytes as their glyphs
// instead. It starts at the top of the cleared screen and never scrolls it.
void write_glyphs(Text text)
{
    for (int i = 0; i < text.length(); ++i) {
        const uint8_t ch = text[i];
        const bool acts = ch == 7 || ch == 8 || ch == 10 || ch == 13;
        const uint8_t col = where_x();
        const uint8_t row = where_y();
        platform::con_write(acts ? reinterpret_cast<const uint8_t*>(" ") : &ch, 1);
        if (acts) fast_write(col, row, platform::con_text_attr(), Text(&ch, 1));
    }
}

// A config name as the file wrote it: without the ".EXE" added to a name
// without a dot.
Text written_name(const String255& name)
{
    int dot = 0;
    while (dot < name.length() && name[dot] != '.') ++dot;
    const bool added = dot > 0 && dot == name.length() - 4 && same_text(Text(name.chars + dot, 4), ".EXE");
    return added ? Text(name).first(dot) : Text(name);
}

} // namespace

bool usage_requested()
{
    if (platform::param_count() != 1) return false;
    for (const char* p = platform::param_str(1); *p != 0; ++p)
        if (*p == '?') return true;
    return false;
}

void show_usage()
{
    for (const char* line : usage_lines) write_line(line);
    cursor_on();
    platform::exit_program(0);
}

void fatal_message(Text text)
{
    write_glyphs(text);
    platform::con_write_line(nullptr, 0);
    cursor_on();
    platform::exit_program(0);
}

void warn_too_many()
{
    write_line("\aToo many matching files found");
    platform::con_delay(1500);
}

String255 shown_folder()
{
    if (launcher.home_dir.empty()) return shown("./");
    return shown(launcher.home_dir);
}

void fatal_missing_programs()
{
    String255 message{};
    message.assign("Required files not found in ");
    message.append(shown_folder());
    message.append(":");
    for (int i = 0; i < launcher.config_count; ++i) {
        message.append(i == 0 ? " " : ", ");
        message.append(shown(written_name(launcher.config_entries[i].name)));
    }
    fatal_message(message);
}
