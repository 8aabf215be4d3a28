#include "platform/terminal/cell_style.h"

namespace platform::terminal {

namespace {

// Brightness of the PC colours 0-7 on a monochrome monitor (blue dimmest).
constexpr uint8_t grey_levels[8] = {0, 1, 6, 7, 3, 4, 9, 10};
constexpr uint8_t terminal_grey = 7, terminal_black = 0;

CellStyle colour_style(uint8_t fg, uint8_t bg, Rendering rendering)
{
    CellStyle s{};
    if (rendering == Rendering::colour16) {
        s.fg = terminal_colour(fg);
        s.bg = terminal_colour(bg);
    } else {
        s.fg = terminal_colour(fg & 7);
        s.bg = terminal_colour(bg & 7);   // no bright backgrounds: the nearest dark one
        s.bold = (fg & 8) != 0;
    }
    // The PC's normal text: the terminal's erase and scroll then give its
    // blanks, and it looks like the terminal's other programs.
    if (s.fg == terminal_grey && s.bg == terminal_black) s.fg = s.bg = default_colour;
    return s;
}

// Mode 7: only black on white is reverse; blue foreground underlines.
CellStyle mda_style(uint8_t fg, uint8_t bg)
{
    CellStyle s{};
    const uint8_t fg3 = fg & 7, bg3 = bg & 7;
    s.hidden = fg3 == 0 && bg3 == 0;
    s.reverse = fg3 == 0 && bg3 == 7;
    s.underline = fg3 == 1 && bg3 == 0;
    s.bold = (fg & 8) != 0 && !s.hidden;
    return s;
}

CellStyle grey_style(uint8_t fg, uint8_t bg)
{
    CellStyle s{};
    s.hidden = fg == bg;
    s.reverse = grey_levels[bg & 7] > grey_levels[fg & 7];
    s.bold = (fg & 8) != 0 && !s.hidden;
    return s;
}

} // namespace

uint8_t terminal_colour(uint8_t pc_colour)
{
    return static_cast<uint8_t>((pc_colour & 0x0A) | (pc_colour & 1) << 2 | (pc_colour & 4) >> 2);
}

CellStyle cell_style(uint8_t attr, Rendering rendering, bool blink_enabled)
{
    const uint8_t fg = attr & 0x0F;
    const bool bit7 = (attr & 0x80) != 0;
    const uint8_t bg = static_cast<uint8_t>((attr >> 4 & 7) | (bit7 && !blink_enabled ? 8 : 0));
    CellStyle s;
    switch (rendering) {
    case Rendering::mda: s = mda_style(fg, bg); break;
    case Rendering::grey: s = grey_style(fg, bg); break;
    default: s = colour_style(fg, bg, rendering); break;
    }
    s.blink = bit7 && blink_enabled && !s.hidden;
    return s;
}

} // namespace platform::terminal
