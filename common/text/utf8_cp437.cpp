/*
 * Converts between UTF-8 bytes and character values, and maps characters to code page 437 through
 * the cp437_unicode table.
 */
#include "common/text/utf8_cp437.h"
#include "common/text/cp437.h"

int utf8_decode(const uint8_t* bytes, int count, uint32_t& ch)
{
    if (count <= 0) return 0;
    const uint8_t lead = bytes[0];
    const int extra = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : -1;
    if (extra < 0 || extra >= count) return 0;
    static constexpr uint32_t smallest[4] = {0, 0x80, 0x800, 0x10000};
    // The mask keeps the lead byte's value bits: for C3 A9 it is 0x1F, leaving 3, and the next
    // byte makes 3 << 6 | 0x29 = 0xE9.
    uint32_t value = extra == 0 ? lead : lead & (0x3Fu >> extra);
    for (int i = 1; i <= extra; ++i) {
        if ((bytes[i] & 0xC0) != 0x80) return 0;
        value = value << 6 | (bytes[i] & 0x3Fu);
    }
    // The smallest value per length rejects overlong forms: C0 80 would give 0, below 0x80.
    if (value < smallest[extra] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    ch = value;
    return extra + 1;
}

int utf8_encode(uint32_t ch, uint8_t* out)
{
    if (ch < 0x80) {
        out[0] = static_cast<uint8_t>(ch);
        return 1;
    }
    const int extra = ch < 0x800 ? 1 : ch < 0x10000 ? 2 : 3;
    static constexpr uint8_t lead_bits[4] = {0, 0xC0, 0xE0, 0xF0};
    out[0] = static_cast<uint8_t>(lead_bits[extra] | ch >> (6 * extra));
    for (int i = 1; i <= extra; ++i) out[i] = static_cast<uint8_t>(0x80 | ((ch >> (6 * (extra - i))) & 0x3F));
    return extra + 1;
}

bool cp437_byte_of(uint32_t ch, uint8_t& byte)
{
    if (ch >= 0x20 && ch < 0x7F) {   // ASCII shows as itself
        byte = static_cast<uint8_t>(ch);
        return true;
    }
    // The search starts at 1, so byte 0 is never an answer.
    for (int b = 1; b < 256; ++b)
        if (cp437_unicode[b] == ch) {
            byte = static_cast<uint8_t>(b);
            return true;
        }
    return false;
}

int utf8_to_cp437(const uint8_t* in, int count, uint8_t* out)
{
    int length = 0;
    for (int at = 0; at < count;) {
        uint32_t ch = 0;
        const int taken = utf8_decode(in + at, count - at, ch);
        // Invalid bytes (0) and ASCII (1) are both copied singly.
        if (taken < 2) {
            out[length++] = in[at++];
            continue;
        }
        uint8_t byte = '?';
        cp437_byte_of(ch, byte);
        // One byte replaces at least two, so writing never overtakes reading when in and out are
        // the same.
        out[length++] = byte;
        at += taken;
    }
    return length;
}
