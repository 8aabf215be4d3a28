// How a PC attribute byte shows in a terminal: colours swapped from the PC's
// BGR order to the terminal's RGB order, bit 7 as bright background or
// blink, and the monochrome rules when there are no colours to show.
#pragma once
#include <cstdint>

namespace platform::terminal {

enum class Rendering : uint8_t {
    colour16,   // 16 foreground and 16 background colours
    colour8,    // 8 colours: bold gives a bright foreground
    grey,       // a monochrome display in a colour mode: shades to bold / reverse
    mda,        // mode 7: normal, bright, underline, reverse, invisible
};

struct CellStyle {
    uint8_t fg, bg;   // terminal colour numbers (RGB order); colour renderings only
    bool bold, blink, underline, reverse, hidden;
};

// Terminal colour number of a PC colour 0-15.
uint8_t terminal_colour(uint8_t pc_colour);
CellStyle cell_style(uint8_t attr, Rendering rendering, bool blink_enabled);

} // namespace platform::terminal
