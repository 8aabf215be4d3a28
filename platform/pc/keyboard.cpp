// The BIOS keyboard service and the DOS idle call of the modelled PC.
#include "platform/frontend.h"
#include "platform/pc/model.h"

namespace platform {

bool bios_key_waiting()
{
    return frontend::key_waiting();
}

uint16_t bios_read_key()
{
    while (!frontend::key_waiting()) frontend::idle();
    return frontend::take_key();
}

void dos_idle()
{
    if (!frontend::key_waiting()) frontend::idle();
}

uint8_t scan_code_for(uint8_t ch)
{
    // Scan codes of the US keyboard, by letter and by the digit row.
    static const uint8_t letters[26] = {
        0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
        0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    static const uint8_t digits[10] = {0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A};
    if (ch >= 'a' && ch <= 'z') return letters[ch - 'a'];
    if (ch >= 'A' && ch <= 'Z') return letters[ch - 'A'];
    if (ch >= 1 && ch <= 26) return letters[ch - 1];   // Ctrl+letter
    if (ch >= '0' && ch <= '9') return digits[ch - '0'];
    switch (ch) {
    case 8: return 0x0E;
    case 9: return 0x0F;
    case 13: return 0x1C;
    case 27: return 0x01;
    case ' ': return 0x39;
    case '-': case '_': return 0x0C;
    case '=': case '+': return 0x0D;
    default: return 0;
    }
}

} // namespace platform
