// The PC that the engine runs on: text video memory, the BIOS video,
// keyboard and equipment services, the colour adapter's ports, the DOS idle
// call and the run-time's text console. On DOS these are the machine itself;
// on POSIX they are a model (platform/pc/) that a front end shows and feeds.
#pragma once
#include <cstdint>

namespace platform {

// ---- Video memory: rows of (character, attribute) cells, 80 columns in
// the PC's text modes. Segments 0xB800 and 0xB000 both address the one text
// buffer of the model.
constexpr int screen_columns = 80;
#ifdef BOOKVIEW_DOS
constexpr int max_screen_columns = screen_columns;
constexpr int max_screen_rows = 50;
using VideoOffset = uint16_t;
using ScreenColumn = uint8_t;   // a 1-based screen column
#else
// A terminal window of any size from 80x24 up to these is a text screen of
// its own size.
constexpr int max_screen_columns = 320;
constexpr int max_screen_rows = 250;
using VideoOffset = uint32_t;
using ScreenColumn = uint16_t;
// The text screen's columns now, as the BIOS data area holds them.
uint16_t text_columns();
#endif
constexpr VideoOffset video_bytes = static_cast<VideoOffset>(max_screen_columns) * max_screen_rows * 2;

uint8_t video_read(uint16_t segment, VideoOffset offset);
void video_write(uint16_t segment, VideoOffset offset, uint8_t value);
void video_copy_out(uint16_t segment, VideoOffset offset, uint8_t* dst, uint16_t count);
void video_copy_in(uint16_t segment, VideoOffset offset, const uint8_t* src, uint16_t count);

// ---- BIOS services, register for register.
struct Regs {
    uint16_t ax, bx, cx, dx;
};
inline uint8_t lo(uint16_t w) { return static_cast<uint8_t>(w & 0xFF); }
inline uint8_t hi(uint16_t w) { return static_cast<uint8_t>(w >> 8); }
inline uint16_t word(uint8_t high, uint8_t low) { return static_cast<uint16_t>(high << 8 | low); }

void bios_video(Regs& r);          // int 10h
uint16_t bios_equipment();         // int 11h
bool bios_key_waiting();           // int 16h, AH = 01h
uint16_t bios_read_key();          // int 16h, AH = 00h: scan code << 8 | character
uint8_t bios_printer_status();     // int 17h, AH = 02h, printer 0
void dos_idle();                   // int 28h; on POSIX the front end waits for input here

// ---- I/O ports of the colour adapter (0x3DA status, 0x3D8 mode control).
uint8_t port_in(uint16_t port);
void port_out(uint16_t port, uint8_t value);

// cli / sti: held only around one retrace-synchronised video access.
void interrupts_off();
void interrupts_on();

// ---- The run-time's text console. Window corners are 1-based screen
// coordinates; cursor positions are 1-based and relative to the window.
constexpr uint16_t font_8x8 = 0x100;   // added to a text mode: 43 or 50 rows

void con_window(ScreenColumn x1, uint8_t y1, ScreenColumn x2, uint8_t y2);
uint8_t con_window_bottom();   // 0-based: the full-screen window gives rows - 1
void con_goto_xy(uint8_t x, uint8_t y);
uint8_t con_where_x();
uint8_t con_where_y();
void con_set_text_attr(uint8_t attr);
uint8_t con_text_attr();
void con_write(const uint8_t* text, uint16_t count);   // 7 bell, 8, 10, 13 act
void con_write_line(const uint8_t* text, uint16_t count); // then CR LF
void con_clear_screen();       // the window, in the text colour; cursor to 1,1
void con_insert_line();
void con_delete_line();
void con_text_mode(uint16_t mode);   // mode 0..7, plus font_8x8
uint16_t con_last_mode();
bool con_key_pressed();
uint8_t con_read_key();        // 0 then the scan code for extended keys
void con_delay(uint16_t ms);
void con_set_check_snow(bool on);

// The display changed its size (a resized terminal; never on DOS): true
// once, after the screen has been set to the rows the display offers now,
// in the current text mode and blank, as a mode set leaves it.
bool display_changed();

} // namespace platform
