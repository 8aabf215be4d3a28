// BIOS keys as (scan code << 8 | character), the pairs the front ends deliver.
#pragma once
#include <cstdint>

namespace platform::keys {

constexpr uint16_t extended(uint8_t scan) { return static_cast<uint16_t>(scan << 8); }

constexpr uint16_t enter = 0x1C0D;
constexpr uint16_t esc = 0x011B;
constexpr uint16_t backspace = 0x0E08;
constexpr uint16_t tab = 0x0F09;
constexpr uint16_t shift_tab = extended(0x0F);
constexpr uint16_t space = 0x3920;
constexpr uint16_t up = extended(0x48);
constexpr uint16_t down = extended(0x50);
constexpr uint16_t left = extended(0x4B);
constexpr uint16_t right = extended(0x4D);
constexpr uint16_t home = extended(0x47);
constexpr uint16_t end = extended(0x4F);
constexpr uint16_t pgup = extended(0x49);
constexpr uint16_t pgdn = extended(0x51);
constexpr uint16_t ins = extended(0x52);
constexpr uint16_t del = extended(0x53);
constexpr uint16_t ctrl_left = extended(0x73);
constexpr uint16_t ctrl_right = extended(0x74);
constexpr uint16_t ctrl_pgup = extended(0x84);
constexpr uint16_t ctrl_pgdn = extended(0x76);
constexpr uint16_t ctrl_home = extended(0x77);
constexpr uint16_t ctrl_end = extended(0x75);
// A terminal's input beyond the PC keyboard, as extended keys whose scan
// codes no BIOS gives: a typed character that code page 437 lacks, the
// mouse wheel's notches, a click (where: platform/terminal_input.h) and the
// end of a paste (its text: the same header).
constexpr uint16_t untypable = extended(0xF0);
constexpr uint16_t wheel_up = extended(0xF1);
constexpr uint16_t wheel_down = extended(0xF2);
constexpr uint16_t click = extended(0xF3);
constexpr uint16_t pasted = extended(0xF4);
constexpr uint16_t f(int n) { return extended(static_cast<uint8_t>(0x3B + n - 1)); }  // F1..F10

} // namespace platform::keys
