// The run-time's text console on the real screen: a window, the BIOS cursor
// of page 0, a text colour, teletype output that scrolls the window through
// the BIOS, and keys.
#include "platform/dos/clock.h"
#include "platform/dos/dos.h"
#include "platform/dos/start.h"
#include "platform/pc.h"

namespace platform {

using namespace dos;

namespace {

constexpr uint16_t bios_data = 0x40;

struct Console {
    uint16_t video_segment;
    uint8_t rows;
    uint8_t x1, y1, x2, y2;     // 0-based, inclusive
    uint8_t text_attr;
    bool check_snow;
    uint16_t last_mode;
    uint8_t pending_scan;
    bool has_pending_scan;
    uint16_t found_mode, found_cursor;
} con;

uint8_t cursor_col() { return peek(bios_data, 0x50); }
uint8_t cursor_row() { return peek(bios_data, 0x51); }

void set_cursor(uint8_t col0, uint8_t row0)
{
    Regs r{0x0200, 0, 0, word(row0, col0)};
    bios_video(r);
}

// What the BIOS says of the mode now: the video segment and the rows.
void read_mode()
{
    Regs info{0x1200, 0x0010, 0, 0};
    bios_video(info);
    const bool ega_class = lo(info.bx) != 0x10;
    const uint8_t mode = peek(bios_data, 0x49);
    con.video_segment = mode == 7 ? 0xB000 : 0xB800;
    con.rows = ega_class ? static_cast<uint8_t>(peek(bios_data, 0x84) + 1) : 25;
    con.last_mode = con.rows > 25 ? static_cast<uint16_t>(mode | font_8x8) : mode;
    con.x1 = 0;
    con.y1 = 0;
    con.x2 = screen_columns - 1;
    con.y2 = static_cast<uint8_t>(con.rows - 1);
}

void wait_retrace()
{
    while (port_in(0x3DA) & 1) {}
    while (!(port_in(0x3DA) & 1)) {}
}

void put_cell(uint8_t col0, uint8_t row0, uint8_t ch)
{
    const uint16_t at = static_cast<uint16_t>((row0 * screen_columns + col0) * 2);
    if (con.check_snow) wait_retrace();
    poke_word(con.video_segment, at, word(con.text_attr, ch));
}

// BIOS scroll of the window's rows from row0 down: up (06h) or down (07h)
// by one, the freed row blank in the text colour.
void scroll(uint8_t service, uint8_t row0)
{
    Regs r{word(service, 1), word(con.text_attr, 0), word(row0, con.x1), word(con.y2, con.x2)};
    bios_video(r);
}

void line_feed(uint8_t& row)
{
    if (row < con.y2) ++row;
    else scroll(0x06, con.y1);
}

void beep()
{
    Regs r{0x0E07, 0, 0, 0};
    bios_video(r);
}

} // namespace

void console_init()
{
    read_mode();
    con.text_attr = 0x07;
    con.found_mode = con.last_mode;
    con.found_cursor = peek_word(bios_data, 0x60);
}

// Setting the mode again clears the screen and turns blinking back on.
void restore_found_screen()
{
    con_text_mode(con.found_mode);
    Regs r{0x0100, 0, con.found_cursor, 0};
    bios_video(r);
}

void con_window(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2)
{
    if (x1 < 1 || y1 < 1 || x1 > x2 || y1 > y2 || x2 > screen_columns || y2 > con.rows) return;
    con.x1 = static_cast<uint8_t>(x1 - 1);
    con.y1 = static_cast<uint8_t>(y1 - 1);
    con.x2 = static_cast<uint8_t>(x2 - 1);
    con.y2 = static_cast<uint8_t>(y2 - 1);
    set_cursor(con.x1, con.y1);
}

uint8_t con_window_left() { return con.x1; }
uint8_t con_window_top() { return con.y1; }
uint8_t con_window_right() { return con.x2; }
uint8_t con_window_bottom() { return con.y2; }

void con_goto_xy(uint8_t x, uint8_t y)
{
    const int col = con.x1 + x - 1;
    const int row = con.y1 + y - 1;
    if (x < 1 || y < 1 || col > con.x2 || row > con.y2) return;
    set_cursor(static_cast<uint8_t>(col), static_cast<uint8_t>(row));
}

uint8_t con_where_x() { return static_cast<uint8_t>(cursor_col() - con.x1 + 1); }
uint8_t con_where_y() { return static_cast<uint8_t>(cursor_row() - con.y1 + 1); }

void con_set_text_attr(uint8_t attr) { con.text_attr = attr; }
uint8_t con_text_attr() { return con.text_attr; }

void con_write(const uint8_t* text, uint16_t count)
{
    uint8_t col = cursor_col();
    uint8_t row = cursor_row();
    for (uint16_t i = 0; i < count; ++i) {
        const uint8_t ch = text[i];
        switch (ch) {
        case 7: beep(); break;
        case 8: if (col > con.x1) --col; break;
        case 10: line_feed(row); break;
        case 13: col = con.x1; break;
        default:
            put_cell(col, row, ch);
            if (col < con.x2) {
                ++col;
            } else {
                col = con.x1;
                line_feed(row);
            }
            break;
        }
    }
    set_cursor(col, row);
}

void con_write_line(const uint8_t* text, uint16_t count)
{
    static const uint8_t crlf[2] = {13, 10};
    con_write(text, count);
    con_write(crlf, 2);
}

void con_clear_screen()
{
    Regs r{0x0600, word(con.text_attr, 0), word(con.y1, con.x1), word(con.y2, con.x2)};
    bios_video(r);
    set_cursor(con.x1, con.y1);
}

void con_insert_line() { scroll(0x07, cursor_row()); }
void con_delete_line() { scroll(0x06, cursor_row()); }

void con_text_mode(uint16_t mode)
{
    Regs r{static_cast<uint16_t>(mode & 0x7F), 0, 0, 0};
    bios_video(r);
    if (mode & font_8x8) {
        Regs f{0x1112, 0, 0, 0};
        bios_video(f);
    }
    read_mode();
    con.text_attr = 0x07;
    con.has_pending_scan = false;
}

uint16_t con_last_mode() { return con.last_mode; }

bool con_key_pressed() { return con.has_pending_scan || bios_key_waiting(); }

uint8_t con_read_key()
{
    if (con.has_pending_scan) {
        con.has_pending_scan = false;
        return con.pending_scan;
    }
    const uint16_t key = bios_read_key();
    if (lo(key) == 0) {
        con.pending_scan = hi(key);
        con.has_pending_scan = true;
        return 0;
    }
    return lo(key);
}

// Counts the BIOS timer's ticks since midnight (0040:006C), idling as the
// key wait does: the BIOS wait (int 15h, 86h) can hang the machine on some
// BIOSes and in DOSBox.
void con_delay(uint16_t ms)
{
    const uint32_t ticks = ticks_for_ms(ms);
    const uint32_t start = peek_dword(bios_data, 0x6C);
    while (ticks_between(start, peek_dword(bios_data, 0x6C)) < ticks) dos_idle();
}

void con_set_check_snow(bool on) { con.check_snow = on; }

// A PC's display keeps its size.
bool display_changed() { return false; }

} // namespace platform
