// The display adapter: where the text buffer lies, whether it snows, what
// kind of display it is, and the blink versus bright-background switch.
#include "console/display_detection.h"
#include "console/screen_state.h"
#include "platform/pc.h"

using platform::hi;
using platform::lo;
using platform::Regs;

ScreenState screen;

namespace {

constexpr uint16_t mono_segment = 0xB000;
constexpr uint16_t colour_segment = 0xB800;
constexpr uint8_t mono_text_mode = 7;
constexpr uint16_t mode_control_port = 0x3D8;
constexpr uint16_t no_ega = 0x0010;   // BX unchanged by the EGA information service

Regs video_call(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0)
{
    Regs r{ax, bx, cx, 0};
    platform::bios_video(r);
    return r;
}

// Active display codes of the display combination service.
struct CombinationCode {
    uint8_t code;
    uint8_t type;
};
constexpr CombinationCode combination_codes[] = {
    {0x00, display_none},       {0x01, display_mono},        {0x04, display_ega_colour},
    {0x05, display_ega_mono},   {0x07, display_vga_mono},    {0x08, display_vga_colour},
    {0x0A, display_mcga_colour}, {0x0B, display_mcga_mono},  {0x0C, display_mcga_colour},
};

uint8_t type_of_combination(uint8_t code)
{
    for (const CombinationCode& c : combination_codes)
        if (c.code == code) return c.type;
    return display_cga;
}

// Without the display combination service: an EGA tells its monitor, else
// the equipment word's initial video mode tells monochrome from CGA.
uint8_t type_without_combination()
{
    const Regs ega = video_call(0x1200, no_ega);
    if (ega.bx != no_ega) return hi(ega.bx) == 0 ? display_ega_colour : display_ega_mono;
    const bool mono_80x25 = (lo(platform::bios_equipment()) & 0x30) == 0x30;
    return mono_80x25 ? display_mono : display_cga;
}

// Class 2 sets the CGA mode control register (80x25 text, video on, with or
// without blink); class 3 asks the EGA/VGA BIOS.
void set_blink(uint8_t adapter_class, bool blink)
{
    if (adapter_class == 2) platform::port_out(mode_control_port, blink ? 0x29 : 0x09);
    if (adapter_class == 3) video_call(0x1003, blink ? 1 : 0);
}

} // namespace

void detect_screen()
{
    screen.mono_mode = screen_mode() == mono_text_mode;
    screen.screen_base = screen.mono_mode ? mono_segment : colour_segment;
    screen.snow_wait = !screen.mono_mode && !is_ega_or_vga();
    screen.normal_cursor_start = screen.screen_base == mono_segment ? 12 : 6;
}

bool is_ega_or_vga()
{
    if (lo(video_call(0x1C00, 0, 7).ax) == 0x1C) return true;
    if (lo(video_call(0x1200, 0x32).ax) == 0x12) return true;
    return video_call(0x1200, 0x10, 0xFFFF).cx != 0xFFFF;
}

uint8_t screen_mode()
{
    return lo(video_call(0x0F00).ax);
}

uint8_t display_type()
{
    const Regs r = video_call(0x1A00);
    if (lo(r.ax) == 0x1A) return type_of_combination(lo(r.bx));
    return type_without_combination();
}

bool is_colour_display()
{
    switch (display_type()) {
    case display_mono:
    case display_mcga_mono:
    case display_ega_mono:
    case display_vga_mono:
        return false;
    default:
        return screen_mode() != 2;
    }
}

void bright_background(uint8_t adapter_class) { set_blink(adapter_class, false); }
void blinking_background(uint8_t adapter_class) { set_blink(adapter_class, true); }
