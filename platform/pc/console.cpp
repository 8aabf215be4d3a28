// The run-time's text console over the modelled screen: a window, the BIOS
// cursor, a text colour, teletype output that scrolls the window, and keys.
#include <cstdlib>
#include <cstring>
#include "platform/frontend.h"
#include "platform/pc/model.h"

namespace platform {

namespace {

VideoOffset cell_offset(int col0, int row0)
{
    return static_cast<VideoOffset>((row0 * pc().columns + col0) * 2);
}

// Copies of one cell along a row, each after a retrace wait where the
// adapter snows.
void put_cells(int col0, uint8_t row0, uint8_t ch, uint8_t attr, int count)
{
    PcModel& m = pc();
    const bool snow = m.check_snow;
    uint8_t* cell = &m.video[cell_offset(col0, row0)];
    for (int i = 0; i < count; ++i, cell += 2) {
        if (snow) port_in(0x3DA);
        cell[0] = ch;
        cell[1] = attr;
    }
}

void put_cell(int col0, uint8_t row0, uint8_t ch, uint8_t attr) { put_cells(col0, row0, ch, attr, 1); }

void blank_row_part(uint8_t row0, int from0, int to0, uint8_t attr)
{
    put_cells(from0, row0, ' ', attr, to0 - from0 + 1);
}

void copy_row(uint8_t to0, uint8_t from0)
{
    PcModel& m = pc();
    if (!m.check_snow) {   // no retrace waits to make: one copy
        std::memmove(&m.video[cell_offset(m.win_x1, to0)], &m.video[cell_offset(m.win_x1, from0)],
                     static_cast<size_t>(m.win_x2 - m.win_x1 + 1) * 2);
        return;
    }
    for (int c = m.win_x1; c <= m.win_x2; ++c) {
        const VideoOffset src = cell_offset(c, from0);
        put_cell(c, to0, m.video[src], m.video[src + 1]);
    }
}

// Notes a scroll of whole rows for the front end: several of one region and
// direction add up.
void note_moved(uint8_t top, uint8_t bottom, int by)
{
    PcModel& m = pc();
    const bool whole_rows = m.win_x1 == 0 && m.win_x2 == m.columns - 1;
    const bool adds_up = m.moved_by == 0 || (m.moved_top == top && m.moved_bottom == bottom &&
                                             (m.moved_by > 0) == (by > 0) && std::abs(m.moved_by + by) <= bottom - top);
    if (!whole_rows || !adds_up || m.moves_mixed) {
        m.moves_mixed = true;
        return;
    }
    m.moved_top = top;
    m.moved_bottom = bottom;
    m.moved_by = static_cast<int8_t>(m.moved_by + by);
}

// Moves the window's rows from row0 to the bottom up by one; the bottom row
// becomes blank.
void scroll_up_from(uint8_t row0)
{
    PcModel& m = pc();
    note_moved(row0, m.win_y2, 1);
    for (int r = row0; r < m.win_y2; ++r) copy_row(static_cast<uint8_t>(r), static_cast<uint8_t>(r + 1));
    blank_row_part(m.win_y2, m.win_x1, m.win_x2, m.text_attr);
}

void scroll_down_from(uint8_t row0)
{
    PcModel& m = pc();
    note_moved(row0, m.win_y2, -1);
    for (int r = m.win_y2; r > row0; --r) copy_row(static_cast<uint8_t>(r), static_cast<uint8_t>(r - 1));
    blank_row_part(row0, m.win_x1, m.win_x2, m.text_attr);
}

void line_feed()
{
    PcModel& m = pc();
    if (m.cursor_row < m.win_y2) {
        ++m.cursor_row;
    } else {
        scroll_up_from(m.win_y1);
    }
}

void put_char(uint8_t ch)
{
    PcModel& m = pc();
    switch (ch) {
    case 7:
        ++m.bells;
        frontend::bell();
        return;
    case 8:
        if (m.cursor_col > m.win_x1) --m.cursor_col;
        return;
    case 10:
        line_feed();
        return;
    case 13:
        m.cursor_col = m.win_x1;
        return;
    default:
        break;
    }
    put_cell(m.cursor_col, m.cursor_row, ch, m.text_attr);
    if (m.cursor_col < m.win_x2) {
        ++m.cursor_col;
    } else {
        m.cursor_col = m.win_x1;
        line_feed();
    }
}

} // namespace

void con_window(ScreenColumn x1, uint8_t y1, ScreenColumn x2, uint8_t y2)
{
    PcModel& m = pc();
    if (x1 < 1 || y1 < 1 || x1 > x2 || y1 > y2 || x2 > m.columns || y2 > m.rows) return;
    m.win_x1 = static_cast<uint16_t>(x1 - 1);
    m.win_y1 = static_cast<uint8_t>(y1 - 1);
    m.win_x2 = static_cast<uint16_t>(x2 - 1);
    m.win_y2 = static_cast<uint8_t>(y2 - 1);
    m.cursor_col = m.win_x1;
    m.cursor_row = m.win_y1;
}

uint8_t con_window_bottom() { return pc().win_y2; }

void con_goto_xy(uint8_t x, uint8_t y)
{
    PcModel& m = pc();
    const int col = m.win_x1 + x - 1;
    const int row = m.win_y1 + y - 1;
    if (x < 1 || y < 1 || col > m.win_x2 || row > m.win_y2) return;
    m.cursor_col = static_cast<uint16_t>(col);
    m.cursor_row = static_cast<uint8_t>(row);
}

uint8_t con_where_x() { return static_cast<uint8_t>(pc().cursor_col - pc().win_x1 + 1); }
uint8_t con_where_y() { return static_cast<uint8_t>(pc().cursor_row - pc().win_y1 + 1); }

void con_set_text_attr(uint8_t attr) { pc().text_attr = attr; }
uint8_t con_text_attr() { return pc().text_attr; }

void con_write(const uint8_t* text, uint16_t count)
{
    for (uint16_t i = 0; i < count; ++i) put_char(text[i]);
}

void con_write_line(const uint8_t* text, uint16_t count)
{
    con_write(text, count);
    put_char(13);
    put_char(10);
}

// The window's top row blanked, then copied into the rows below it.
void con_clear_screen()
{
    PcModel& m = pc();
    blank_row_part(m.win_y1, m.win_x1, m.win_x2, m.text_attr);
    for (int r = m.win_y1 + 1; r <= m.win_y2; ++r) copy_row(static_cast<uint8_t>(r), m.win_y1);
    m.cursor_col = m.win_x1;
    m.cursor_row = m.win_y1;
}

void con_insert_line() { scroll_down_from(pc().cursor_row); }
void con_delete_line() { scroll_up_from(pc().cursor_row); }

void con_text_mode(uint16_t mode)
{
    PcModel& m = pc();
    Regs r{static_cast<uint16_t>(mode & 0x7F), 0, 0, 0};
    bios_video(r);
    if (mode & font_8x8) {
        Regs f{0x1112, 0, 0, 0};
        bios_video(f);
    }
    m.last_mode = m.rows > 25 ? static_cast<uint16_t>(m.mode | font_8x8) : m.mode;
    m.win_x1 = 0;
    m.win_y1 = 0;
    m.win_x2 = static_cast<uint16_t>(m.columns - 1);
    m.win_y2 = static_cast<uint8_t>(m.rows - 1);
    m.text_attr = m.normal_attr;
    m.has_pending_scan = false;
}

uint16_t con_last_mode() { return pc().last_mode; }

bool con_key_pressed()
{
    return pc().has_pending_scan || bios_key_waiting();
}

uint8_t con_read_key()
{
    PcModel& m = pc();
    if (m.has_pending_scan) {
        m.has_pending_scan = false;
        return m.pending_scan;
    }
    const uint16_t key = bios_read_key();
    if (lo(key) == 0) {
        m.pending_scan = hi(key);
        m.has_pending_scan = true;
        return 0;
    }
    return lo(key);
}

void con_delay(uint16_t ms) { frontend::delay(ms); }

void con_set_check_snow(bool on) { pc().check_snow = on; }

} // namespace platform
