// The cursor: the platform console's position inside its window, and the
// hardware cursor's absolute position and shape through the BIOS.
#include "console/cursor.h"
#include "console/screen_state.h"
#include "platform/pc.h"

using platform::hi;
using platform::lo;
using platform::Regs;
using platform::word;

namespace {

constexpr uint16_t hidden_cursor = 0x2000;

uint8_t active_page()
{
    Regs r{0x0F00, 0, 0, 0};
    platform::bios_video(r);
    return hi(r.bx);
}

} // namespace

void goto_xy(uint8_t col, uint8_t row) { platform::con_goto_xy(col, row); }
uint8_t where_x() { return platform::con_where_x(); }
uint8_t where_y() { return platform::con_where_y(); }

void set_cursor_pos(uint8_t col, uint8_t row)
{
    Regs r{0x0200, word(active_page(), 0), 0,
           word(static_cast<uint8_t>(row - 1), static_cast<uint8_t>(col - 1))};
    platform::bios_video(r);
}

void get_cursor(uint8_t& col, uint8_t& row, uint8_t& start, uint8_t& end)
{
    Regs r{0x0300, word(active_page(), 0), 0, 0};
    platform::bios_video(r);
    col = static_cast<uint8_t>(lo(r.dx) + 1);
    row = static_cast<uint8_t>(hi(r.dx) + 1);
    start = hi(r.cx) & 0x0F;
    end = lo(r.cx) & 0x0F;
}

void set_cursor_shape(uint8_t start, uint8_t end)
{
    const uint16_t cx = (start == 0 && end == 0) ? hidden_cursor : word(start, end);
    Regs r{0x0100, 0, cx, 0};
    platform::bios_video(r);
}

void cursor_on()
{
    set_cursor_shape(screen.normal_cursor_start, screen.screen_base == 0xB000 ? 13 : 7);
}

void cursor_off() { set_cursor_shape(0, 0); }

void set_normal_cursor()
{
    set_cursor_shape(screen.mono_mode ? 12 : 6, screen.mono_mode ? 13 : 7);
}

void write_at(uint8_t col, uint8_t row, Text text)
{
    goto_xy(col, row);
    platform::con_write(text.chars, text.len);
}
