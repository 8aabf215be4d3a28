// A key for a screen that the terminal's wheel moves: each notch of it comes
// as `notch` Up or Down keys, one read at a time.
#pragma once
#include <cstdint>
#include "platform/terminal_input.h"

uint8_t read_wheel_key(void (*redraw)(), uint8_t notch);

// A menu's key: the wheel moves the choice one item a notch, and a click on
// an item (item_at gives it, 0 for none) makes it the choice and reads as
// Enter; a click elsewhere is passed over.
uint8_t read_choice_key(void (*redraw)(), uint8_t (*item_at)(platform::ScreenCell), uint8_t& choice);
