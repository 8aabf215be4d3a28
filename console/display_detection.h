// The display adapter: where the text buffer lies, whether it snows, what
// kind of display it is, and the blink versus bright-background switch.
#pragma once
#include <cstdint>

// display_type codes.
enum DisplayType : uint8_t {
    display_none = 0,
    display_mono = 1,
    display_cga = 2,
    display_mcga_mono = 3,
    display_mcga_colour = 4,
    display_ega_mono = 5,
    display_ega_colour = 6,
    display_vga_mono = 7,
    display_vga_colour = 8,
};

void detect_screen();
bool is_ega_or_vga();

uint8_t screen_mode();
uint8_t display_type();
bool is_colour_display();
void bright_background(uint8_t adapter_class);
void blinking_background(uint8_t adapter_class);
