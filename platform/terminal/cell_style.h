// How a PC attribute byte shows in a terminal: colours swapped from the PC's
// BGR order to the terminal's RGB order, bit 7 as bright background or
// blink, and the monochrome rules when there are no colours to show.
// Grey on black, the PC's normal text, shows in the terminal's own colours.
#pragma once
#include <cstdint>
#include <cstring>

namespace platform::terminal {

enum class Rendering : uint8_t {
    colour16,   // 16 foreground and 16 background colours
    colour8,    // 8 colours: bold gives a bright foreground
    grey,       // a monochrome display in a colour mode: shades to bold / reverse
    mda,        // mode 7: normal, bright, underline, reverse, invisible
};

constexpr uint8_t default_colour = 0xFF;   // the terminal's own foreground or background

// What the terminal draws a cell with.
struct Pen {
    uint8_t fg = default_colour, bg = default_colour;   // terminal colour numbers (RGB order)
    bool bold = false, blink = false, underline = false, reverse = false;
    // Inlined, and as memory (there is no padding): the screen update
    // compares every cell it shows.
    [[gnu::always_inline]] bool operator==(const Pen& other) const
    {
        uint32_t a, b;
        uint16_t c, d;
        std::memcpy(&a, this, 4);
        std::memcpy(&b, &other, 4);
        std::memcpy(&c, reinterpret_cast<const char*>(this) + 4, 2);
        std::memcpy(&d, reinterpret_cast<const char*>(&other) + 4, 2);
        return a == b && c == d;
    }
};
static_assert(sizeof(Pen) == 6);

struct CellStyle : Pen {
    bool hidden = false;   // shown as a blank
};

// Terminal colour number of a PC colour 0-15.
uint8_t terminal_colour(uint8_t pc_colour);
CellStyle cell_style(uint8_t attr, Rendering rendering, bool blink_enabled);

} // namespace platform::terminal
