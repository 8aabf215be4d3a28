// The keys the programs read, as read_key gives them: a character, or, with
// screen.extended_key set, the scan code of an extended key.
#pragma once
#include <cstdint>

// Characters.
constexpr uint8_t key_backspace = 8;
constexpr uint8_t key_tab = 9;
constexpr uint8_t key_ctrl_l = 12;
constexpr uint8_t key_enter = 13;
constexpr uint8_t key_ctrl_s = 19;
constexpr uint8_t key_esc = 27;

// Scan codes of extended keys.
constexpr uint8_t scan_shift_tab = 0x0F;
constexpr uint8_t scan_alt_c = 0x2E;
constexpr uint8_t scan_f1 = 0x3B;
constexpr uint8_t scan_f10 = 0x44;
constexpr uint8_t scan_home = 0x47;
constexpr uint8_t scan_up = 0x48;
constexpr uint8_t scan_pgup = 0x49;
constexpr uint8_t scan_left = 0x4B;
constexpr uint8_t scan_right = 0x4D;
constexpr uint8_t scan_end = 0x4F;
constexpr uint8_t scan_down = 0x50;
constexpr uint8_t scan_pgdn = 0x51;
constexpr uint8_t scan_ins = 0x52;
constexpr uint8_t scan_del = 0x53;
constexpr uint8_t scan_shift_f1 = 0x54;
constexpr uint8_t scan_shift_f3 = 0x56;
constexpr uint8_t scan_ctrl_left = 0x73;
constexpr uint8_t scan_ctrl_right = 0x74;
constexpr uint8_t scan_ctrl_pgdn = 0x76;
constexpr uint8_t scan_ctrl_pgup = 0x84;
// A terminal's own (platform/keys.h).
constexpr uint8_t scan_untypable = 0xF0;
constexpr uint8_t scan_wheel_up = 0xF1;
constexpr uint8_t scan_wheel_down = 0xF2;
constexpr uint8_t scan_click = 0xF3;
constexpr uint8_t scan_pasted = 0xF4;
