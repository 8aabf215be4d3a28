// One key from the keyboard, yielding to DOS while none is waiting.
#include "console/screen.h"
#include "platform/pc.h"

uint8_t read_key()
{
    do {
        platform::dos_idle();
    } while (!platform::con_key_pressed());
    const uint8_t ch = platform::con_read_key();
    screen.extended_key = ch == 0;
    return screen.extended_key ? platform::con_read_key() : ch;
}
