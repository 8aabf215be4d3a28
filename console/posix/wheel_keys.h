// A key for a screen that the terminal's wheel moves: each notch of it comes
// as `notch` Up or Down keys, one read at a time.
#pragma once
#include <cstdint>

uint8_t read_wheel_key(void (*redraw)(), uint8_t notch);
