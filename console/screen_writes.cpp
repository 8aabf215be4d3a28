// Direct writes to and reads from the text buffer. On CGA-class adapters
// every access waits for a retrace, or the display shows snow.
#include "console/screen_writes.h"
#include "console/screen_state.h"
#include "platform/pc.h"

namespace {

constexpr uint16_t status_port = 0x3DA;
constexpr uint8_t vertical_retrace = 0x08;
constexpr uint8_t horizontal_retrace = 0x01;

using platform::VideoOffset;

VideoOffset cell_offset(ScreenColumn col, uint8_t row)
{
    return static_cast<VideoOffset>(((row - 1) * screen_width() + (col - 1)) * 2);
}

// Returns at once inside a vertical retrace; otherwise waits for the start of
// the next horizontal one, so that the access falls in a whole retrace.
void wait_for_retrace()
{
    uint8_t status = platform::port_in(status_port);
    if (status & vertical_retrace) return;
    while (status & horizontal_retrace) status = platform::port_in(status_port);
    while (!(status & horizontal_retrace)) status = platform::port_in(status_port);
}

// One video access lies between begin_access and end_access.
void begin_access()
{
    if (!screen.snow_wait) return;
    platform::interrupts_off();
    wait_for_retrace();
}

void end_access()
{
    if (screen.snow_wait) platform::interrupts_on();
}

void put_byte(VideoOffset offset, uint8_t value)
{
    begin_access();
    platform::video_write(screen.screen_base, offset, value);
    end_access();
}

void put_cell(VideoOffset offset, uint8_t ch, uint8_t attr)
{
    begin_access();
    platform::video_write(screen.screen_base, offset, ch);
    platform::video_write(screen.screen_base, static_cast<VideoOffset>(offset + 1), attr);
    end_access();
}

void get_cell(VideoOffset offset, uint8_t* cell)
{
    begin_access();
    cell[0] = platform::video_read(screen.screen_base, offset);
    cell[1] = platform::video_read(screen.screen_base, static_cast<VideoOffset>(offset + 1));
    end_access();
}

} // namespace

// The cells are made in a buffer, a screen row's worth at a time, each
// going into the screen in one go.
void fast_write(ScreenColumn col, uint8_t row, uint8_t attr, Text text)
{
    uint8_t cells[2 * platform::max_screen_columns];
    const uint16_t row_cells = screen_width();
    for (int i = 0; i < text.length(); ++row) {
        uint16_t n = 0;
        for (; n < row_cells && i < text.length(); ++n, ++i) {
            cells[2 * n] = text[i];
            cells[2 * n + 1] = attr;
        }
        write_cells(col, row, cells, n);
    }
}

// In one copy, or a cell at a time where each access waits for a retrace.
void write_cells(ScreenColumn col, uint8_t row, const uint8_t* cells, uint16_t count)
{
    const VideoOffset at = cell_offset(col, row);
    if (!screen.snow_wait) {
        platform::video_copy_in(screen.screen_base, at, cells, static_cast<uint16_t>(count * 2));
        return;
    }
    for (uint16_t i = 0; i < count; ++i)
        put_cell(static_cast<VideoOffset>(at + 2 * i), cells[2 * i], cells[2 * i + 1]);
}

void write_chars(ScreenColumn col, uint8_t row, Text text)
{
    VideoOffset at = cell_offset(col, row);
    for (int i = 0; i < text.length(); ++i, at += 2) put_byte(at, text[i]);
}

void paint_cells(ScreenColumn col, uint8_t row, uint8_t attr, uint16_t count)
{
    VideoOffset at = static_cast<VideoOffset>(cell_offset(col, row) + 1);
    for (uint16_t i = 0; i < count; ++i, at += 2) put_byte(at, attr);
}

void save_region(ScreenColumn x1, uint8_t y1, ScreenColumn x2, uint8_t y2, uint8_t* buffer)
{
    const uint16_t bytes = static_cast<uint16_t>((x2 - x1 + 1) * 2);
    for (int y = y1; y <= y2; ++y, buffer += bytes) {
        const VideoOffset at = cell_offset(x1, static_cast<uint8_t>(y));
        if (!screen.snow_wait) {
            platform::video_copy_out(screen.screen_base, at, buffer, bytes);
            continue;
        }
        for (uint16_t i = 0; i < bytes; i += 2) get_cell(static_cast<VideoOffset>(at + i), buffer + i);
    }
}

void restore_region(ScreenColumn x1, uint8_t y1, ScreenColumn x2, uint8_t y2, const uint8_t* buffer)
{
    const ScreenColumn width = static_cast<ScreenColumn>(x2 - x1 + 1);
    for (int y = y1; y <= y2; ++y, buffer += 2 * width) write_cells(x1, static_cast<uint8_t>(y), buffer, width);
}

void read_cell(ScreenColumn col, uint8_t row, uint8_t& attr, uint8_t& ch)
{
    uint8_t cell[2];
    save_region(col, row, col, row, cell);
    ch = cell[0];
    attr = cell[1];
}

uint8_t screen_char(ScreenColumn col, uint8_t row)
{
    uint8_t attr;
    uint8_t ch;
    read_cell(col, row, attr, ch);
    return ch;
}
