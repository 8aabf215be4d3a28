// I: the book's information lines in a framed window; H and F1: the first
// screenful of the help file. The help file's bytes go to screen cells as
// they are, so each shows as its PC character; nothing reaches the terminal
// as a control sequence.
#include "console/display_detection.h"
#include "console/fills.h"
#include "console/keyboard.h"
#include "console/screen_state.h"
#include "console/screen_writes.h"
#include "console/windows.h"
#include "platform/host.h"
#include "platform/pc.h"
#include "book/book_image.h"
#include "viewer/engine/page_display.h"
#include "viewer/engine/status_line.h"
#include "viewer/engine/view_state.h"
#include "viewer/engine/viewer.h"
#include "viewer/tools/tools.h"

namespace {

constexpr uint8_t frame_single = 1;
constexpr uint8_t yellow = 14;
constexpr uint8_t help_width = 78;   // columns 2 to 79, inside the frame

struct ToolColours {
    uint8_t fg;
    uint8_t bg;
};

ToolColours tool_colours()
{
    return is_colour_display() ? ToolColours{15, 1} : ToolColours{7, 0};
}

// Reads the help file line by line: lines end with CR LF (a lone CR or LF
// also ends one); a line keeps its first 255 characters. Reading stops after
// read_limit bytes, more than a screenful of full lines needs, so a huge
// file costs no more than a normal one.
constexpr uint32_t read_limit = 65536;

struct LineReader {
    uint16_t handle;
    uint8_t buffer[512];
    uint16_t used;
    uint16_t next;
    uint32_t total;
    bool at_end;
    bool failed;
};

bool refill(LineReader& r)
{
    if (r.at_end || r.failed || r.total >= read_limit) return false;
    uint16_t done = 0;
    r.failed = platform::file_read(r.handle, r.buffer, sizeof r.buffer, &done) != platform::dos_ok;
    r.used = r.failed ? 0 : done;
    r.total += r.used;
    r.next = 0;
    r.at_end = !r.failed && done == 0;
    return r.used > 0;
}

// The help file found, if it is still a disk file. False when there
// is none to show; error is then the code of the open that failed, or dos_ok
// when none was found or it is a device.
bool open_help_file(uint16_t& handle, uint16_t& error)
{
    settle_help_path();
    char path[82];
    view.help_path.to_zero_ended(path);
    error = platform::dos_ok;
    return view.help_available && open_help_at(path, handle, error);
}

// The byte at the reading position, or -1 at the end of the file or after a
// failed read. Byte 26 ends a DOS text file: what follows it is not text.
int peek_byte(LineReader& r)
{
    if (r.next == r.used && !refill(r)) return -1;
    if (r.buffer[r.next] == 26) {
        r.at_end = true;
        r.used = r.next;
        return -1;
    }
    return r.buffer[r.next];
}

int next_byte(LineReader& r)
{
    const int byte = peek_byte(r);
    if (byte >= 0) ++r.next;
    return byte;
}

bool more_lines(LineReader& r)
{
    return peek_byte(r) >= 0;
}

// False when the read failed before a line was complete.
bool read_help_line(LineReader& r, String255& line)
{
    line.clear();
    for (;;) {
        const int byte = next_byte(r);
        if (byte < 0) return !r.failed;
        if (byte == 10) return true;
        if (byte == 13) {
            if (peek_byte(r) == 10) ++r.next;
            return !r.failed;
        }
        line.push(static_cast<uint8_t>(byte));
    }
}

void write_help_line(uint8_t row, const String255& line, ToolColours c)
{
    const Text shown = Text(line).first(help_width);
    int lead = 0;
    while (lead < shown.length() && shown[lead] != ':') ++lead;
    if (lead < shown.length()) ++lead;   // up to and including the first colon
    else lead = 0;
    fast_write(layout_column(2), row, make_attr(yellow, c.bg), shown.first(lead));
    fast_write(layout_column(2 + lead), row, make_attr(c.fg, c.bg),
               Text(shown.chars + lead, static_cast<uint8_t>(shown.length() - lead)));
}

void show_help_lines(LineReader& r, ToolColours c)
{
    String255 line{};
    for (int k = 1; k <= view.screen_rows - 4 && more_lines(r); ++k) {
        if (!read_help_line(r, line)) return;
        write_help_line(static_cast<uint8_t>(k + 2), line, c);
    }
}

} // namespace

void show_info()
{
    const ToolColours c = tool_colours();
    open_window(layout_column(8), 6, layout_column(72), 20, c.fg, c.bg, frame_single);
    platform::con_set_text_attr(make_attr(c.fg, c.bg));
    const BookHeader& h = book();
    for (int i = 1; i <= h.info_line_count && i <= max_info_lines; ++i)
        write_centered(layout_column(10), layout_column(70), static_cast<uint8_t>(i + 7), c.fg, c.bg,
                       h.info_lines[i - 1]);
    read_key();
    close_window();
    use_normal_attr();
}

void show_help()
{
    LineReader reader{};
    uint16_t error = platform::dos_ok;
    if (!open_help_file(reader.handle, error)) {
        // Found at start and not readable now: the system's reason too.
        String255 message{};
        message.assign("Cannot find HELP.DOC");
        if (error != platform::dos_ok) {
            message.append(": ");
            message.append(platform::error_reason(error));
        }
        show_message(message);
        return;
    }
    const ToolColours c = tool_colours();
    const uint8_t rows = view.screen_rows;
    const ScreenColumn left = layout_column(1);
    const ScreenColumn right = layout_column(platform::screen_columns);
    fill_area(1, 1, screen_width(), rows, c.fg, c.bg, ' ');
    draw_frame(left, 1, right, rows, c.fg, c.bg, frame_single);
    centre_write(left, right, 1, make_attr(yellow, c.bg), " Help ");
    show_help_lines(reader, c);
    platform::file_close(reader.handle);
    centre_write(left, right, rows, make_attr(yellow, c.bg), " Press any key ");
    read_key();
    draw_status_line();
    render_page();
}
