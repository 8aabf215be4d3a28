// One key from the keyboard, yielding to DOS while none is waiting.
#include "console/keyboard.h"
#include "console/screen_state.h"
#include "platform/pc.h"

uint8_t read_key() { return read_key_redrawing(resize_redraw()); }

uint8_t read_key_redrawing(void (*redraw)())
{
    for (;;) {
        if (redraw != nullptr && platform::display_changed()) redraw();
        if (platform::con_key_pressed()) break;
        platform::dos_idle();
    }
    const uint8_t ch = platform::con_read_key();
    screen.extended_key = ch == 0;
    return screen.extended_key ? platform::con_read_key() : ch;
}
