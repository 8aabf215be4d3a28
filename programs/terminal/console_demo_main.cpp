// console_demo: every code page 437 glyph, every colour attribute and the
// bright backgrounds on one screen; each key pressed shows its BIOS code.
// Esc ends. Written on the platform layer alone.
#include <cstring>
#include "platform/exit.h"
#include "platform/keys.h"
#include "platform/pc.h"
#include "platform/terminal/terminal.h"

using namespace platform;

namespace {

// Paints one fixed screen by writing straight into text video memory, then echoes keys until Esc.
// main starts the terminal, settles the video segment, turns blinking off and hides the cursor
// before draw_screen, because every cell drawn goes through put and needs the right segment. Rows
// and columns for put count from 0. show_key rewrites the last-key row the same way, but its
// history goes through the console's own output, whose windows count from 1 and scroll.
constexpr uint8_t title_attr = 0x1F;
constexpr uint8_t label_attr = 0x03;
constexpr uint8_t text_attr = 0x07;
constexpr uint8_t footer_attr = 0x70;
constexpr int glyph_grid_col = 2;      // glyph of byte hl at column 2 + 2*l, row 2 + h
constexpr int colour_grid_col = 40;    // attribute bf at column 40 + 2*f, row 2 + b
constexpr int grid_row = 2;
constexpr int bright_row = 19;
constexpr int last_key_row = 21;
constexpr int history_row = 22;        // first row of the key history

uint16_t video_segment = 0xB800;

// A cell is two bytes, character then attribute, so column 2 of row 1 on 80 columns lies at (80 +
// 2) * 2 = 164. Nothing is clipped here; callers keep col and row on the screen.
void put(int col, int row, uint8_t ch, uint8_t attr)
{
    const VideoOffset at = static_cast<VideoOffset>((row * text_columns() + col) * 2);
    video_write(video_segment, at, ch);
    video_write(video_segment, at + 1, attr);
}

void put_text(int col, int row, const char* text, uint8_t attr)
{
    // Stopping at the last column keeps a long text from running on into the next row.
    for (; *text && col < text_columns(); ++text, ++col) put(col, row, static_cast<uint8_t>(*text), attr);
}

void fill_row(int row, uint8_t attr)
{
    for (int col = 0; col < text_columns(); ++col) put(col, row, ' ', attr);
}

char hex_digit(int v) { return "0123456789ABCDEF"[v & 15]; }

// "0x" and four hex digits, or two digits when digits is 2.
void format_hex(char* out, unsigned value, int digits)
{
    // Highest digit first: 0x2E with two digits shifts by 4 for '2', then by 0 for 'E'. hex_digit
    // masks off whatever lies above.
    for (int i = 0; i < digits; ++i) out[i] = hex_digit(static_cast<int>(value >> (4 * (digits - 1 - i))));
    out[digits] = 0;
}

void format_number(char* out, unsigned value)
{
    char digits[12];
    int n = 0;
    // The loop body runs once even for 0, which gives "0". Digits come out lowest first, so they
    // are copied back in reverse.
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value);
    while (n) *out++ = digits[--n];
    *out = 0;
}

void draw_title(int rows)
{
    Regs r{0x0F00, 0, 0, 0};
    bios_video(r);
    fill_row(0, title_attr);
    put_text(1, 0, "Code page 437 and colours of the terminal front end", title_attr);
    char info[32] = "mode ";
    format_number(info + std::strlen(info), lo(r.ax));
    std::strcat(info, ", ");
    format_number(info + std::strlen(info), static_cast<unsigned>(rows));
    std::strcat(info, " rows");
    // Right-aligned with one blank cell at the edge: "mode 3, 25 rows" is 15 long, so on 80
    // columns it starts at 80 - 1 - 15 = 64.
    put_text(text_columns() - 1 - static_cast<int>(std::strlen(info)), 0, info, title_attr);
}

void draw_grids()
{
    for (int i = 0; i < 16; ++i) {
        put(glyph_grid_col + 2 * i, grid_row - 1, static_cast<uint8_t>(hex_digit(i)), label_attr);
        put(0, grid_row + i, static_cast<uint8_t>(hex_digit(i)), label_attr);
        put(colour_grid_col + 2 * i, grid_row - 1, static_cast<uint8_t>(hex_digit(i)), label_attr);
        put(colour_grid_col - 2, grid_row + i, static_cast<uint8_t>(hex_digit(i)), label_attr);
    }
    for (int high = 0; high < 16; ++high)
        for (int low = 0; low < 16; ++low) {
            const uint8_t byte = static_cast<uint8_t>(high << 4 | low);
            put(glyph_grid_col + 2 * low, grid_row + high, byte, text_attr);
            // Each attribute is shown as its own two hex digits in its own colours: 0x1E puts '1'
            // at column 68 and 'E' at 69 of row 3.
            put(colour_grid_col + 2 * low, grid_row + high, static_cast<uint8_t>(hex_digit(high)), byte);
            put(colour_grid_col + 2 * low + 1, grid_row + high, static_cast<uint8_t>(hex_digit(low)), byte);
        }
}

void draw_bright_backgrounds()
{
    put_text(1, bright_row, "Bright backgrounds, blink off:", label_attr);
    for (int bg = 8; bg < 16; ++bg) {
        // White text would vanish on background 15, so that one gets black: 0xF0, where background
        // 8 gives 0x8F.
        const uint8_t attr = static_cast<uint8_t>(bg << 4 | (bg == 15 ? 0x00 : 0x0F));
        const int col = 33 + 3 * (bg - 8);
        put(col, bright_row, ' ', attr);
        put(col + 1, bright_row, static_cast<uint8_t>(hex_digit(bg)), attr);
        put(col + 2, bright_row, ' ', attr);
    }
}

void draw_screen(int rows)
{
    con_set_text_attr(text_attr);
    con_clear_screen();
    draw_title(rows);
    draw_grids();
    draw_bright_backgrounds();
    put_text(1, last_key_row, "Last key: none yet", text_attr);
    fill_row(rows - 1, footer_attr);
    put_text(1, rows - 1, "Press any key to see its BIOS code; Esc ends.", footer_attr);
}

// "Key 12: 0x2E00  scan 2E  char 00 x" on the last-key row, and the same
// line at the foot of the history, which scrolls up by one row.
void show_key(unsigned count, uint16_t key, int rows)
{
    char line[64] = "Key ";
    format_number(line + std::strlen(line), count);
    std::strcat(line, ": 0x");
    format_hex(line + std::strlen(line), key, 4);
    std::strcat(line, "  scan ");
    format_hex(line + std::strlen(line), hi(key), 2);
    std::strcat(line, "  char ");
    format_hex(line + std::strlen(line), lo(key), 2);
    fill_row(last_key_row, text_attr);
    put_text(1, last_key_row, "Last key: ", text_attr);
    put_text(11, last_key_row, line, text_attr);
    // Written as a raw cell, so a control code such as 13 shows its glyph instead of moving the
    // cursor.
    put(11 + static_cast<int>(std::strlen(line)) + 1, last_key_row, lo(key), text_attr);

    // The history fills rows 22 to rows - 2, above the footer. With 25 rows the window is 23 to 24
    // counted from 1, and the cursor goes to its row 2, the last, so the line feed scrolls it.
    if (rows - 2 < history_row) return;
    con_window(1, history_row + 1, text_columns(), static_cast<uint8_t>(rows - 1));
    con_goto_xy(1, static_cast<uint8_t>(rows - 1 - history_row));
    const uint8_t new_line[2] = {13, 10};
    con_write(new_line, 2);
    con_write(reinterpret_cast<const uint8_t*>(line), static_cast<uint16_t>(std::strlen(line)));
}

} // namespace

int main(int argc, char** argv)
{
    terminal_start(argc, argv);
    // Taken once, before show_key narrows the console window.
    const int rows = con_window_bottom() + 1;
    Regs mode{0x0F00, 0, 0, 0};
    bios_video(mode);
    // Mode 7 is monochrome text, whose buffer is at 0xB000.
    if (lo(mode.ax) == 7) video_segment = 0xB000;
    // With blinking off, the top attribute bit selects a bright background.
    Regs blink_off{0x1003, 0x0000, 0, 0};
    bios_video(blink_off);
    // Bit 5 of the cursor's start line, 0x20 in the high byte, hides it.
    Regs hide_cursor{0x0100, 0, 0x2000, 0};
    bios_video(hide_cursor);
    draw_screen(rows);

    unsigned count = 0;
    for (;;) {
        const uint16_t key = bios_read_key();
        if (key == keys::esc) break;
        show_key(++count, key, rows);
    }
    exit_program(0);
}
