// A launch: the screen taken down, "Executing" and the program's name, the
// child run through the swap executor's slots (or resident when the line
// says -S or no swap storage can be had), then a failure message or the
// key prompt, and the screen set up again, its 43 or 50 rows included.
#include "console/cursor.h"
#include "console/fills.h"
#include "console/keyboard.h"
#include "console/screen_state.h"
#include "platform/arena.h"
#include "platform/exec.h"
#include "platform/host.h"
#include "platform/pc.h"
#include "viewer/engine/colours.h"
#include "viewer/engine/status_line.h"
#include "viewer/engine/view_state.h"
#include "viewer/engine/viewer.h"
#include "viewer/launch/child_run.h"
#include "viewer/launch/launch_lines.h"
#include "viewer/launch/swap.h"
#include "viewer/launch/swap_slots.h"

uint16_t run_result = 0;

namespace {

constexpr uint8_t message_row = 10;

const char* const memory_message[] = {
    "Not enough memory to run program.",
    "Consider increasing the availability of",
    "either EMS memory or disk space on current drive.",
    "Press any key.",
};

void zero_ended(Text text, char* out)
{
    for (int i = 0; i < text.length(); ++i) out[i] = static_cast<char>(text[i]);
    out[text.length()] = 0;
}

void write_executing(Text name)
{
    String255 line;
    line.assign("Executing ");
    line.append(name.chars, name.length());
    platform::con_write_line(line.chars, static_cast<uint16_t>(line.length()));
}

void message_at(uint8_t row, Text text)
{
    write_centered(1, screen_width(), row, 14, 0, text);
}

void report_failure(Text name)
{
    set_up_screen();
    fill_area(1, 1, screen_width(), view.screen_rows, 7, 0, ' ');
    if (run_result == platform::dos_no_memory) {
        uint8_t row = message_row;
        for (const char* line : memory_message) {
            String255 text;
            text.assign(line);
            message_at(row++, text);
        }
    } else {
        String255 text;
        text.clear();
        if (run_result != platform::dos_file_not_found) text.append("Cannot execute ");
        text.append(name.chars, name.length());
        // The system's reason; result 1 is a swap-out that failed, which has none.
        if (run_result != platform::dos_file_not_found && run_result != 1) {
            text.append(": ");
            text.append(platform::error_reason(run_result));
        }
        text.append(run_result == platform::dos_file_not_found ? " not found.  " : "   ");
        text.append("Press any key.");
        message_at(message_row, text);
    }
    read_key();
}

void return_after_run(bool no_pause)
{
    cursor_off();
    if (!no_pause) {
        const auto last_row = static_cast<uint8_t>(platform::con_window_bottom() + 1);
        centre_write(1, screen_width(), last_row, 0x0E, "Press any key to return to text viewer");
        read_key();
    }
    set_up_screen();
    draw_status_line();
}

// A child that left the 8x8-dot font (set_up_screen then found fewer rows)
// gets the viewer's 43 or 50 rows back.
void restore_rows(uint8_t rows_before)
{
    if (view.screen_rows >= rows_before || (rows_before != 43 && rows_before != 50)) return;
    platform::con_text_mode(platform::con_last_mode() | platform::font_8x8);
    view.screen_rows = static_cast<uint8_t>(platform::con_window_bottom() + 1);
    set_adapter_class();
    cursor_off();
    draw_status_line();
}

} // namespace

void run_program(Text name, Text arguments, bool no_swap)
{
    ProgramPath path;
    run_result = find_program(name, path);
    if (run_result != platform::dos_ok) return;
    const SwapName swap_name = choose_swap_file();
    if (!no_swap && swap_prepare_slot != nullptr && swap_prepare_slot(platform::heap_top(), swap_name)) {
        run_result = swap_exec_slot(path, arguments);
        swap_release_slot();
        return;
    }
    char program[ProgramPath::capacity + 1];
    char tail[String255::capacity + 1];
    path.to_zero_ended(program);
    zero_ended(arguments, tail);
    run_result = platform::exec_program(program, tail);
}

void run_launch_line(Text line)
{
    const uint8_t rows_before = view.screen_rows;
    LaunchRequest request;
    if (!parse_launch_line(line, request)) return;
    stop_viewer();
    write_executing(request.program_name);
    run_program(request.program_name, request.arguments, request.no_swap);
    if (run_result != 0) report_failure(request.program_name);
    else return_after_run(request.no_pause);
    restore_rows(rows_before);
}
