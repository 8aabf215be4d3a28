// One key from the keyboard.
#pragma once
#include <cstdint>

uint8_t read_key();
// read_key for a screen that can be drawn again at any moment: when the
// display changes its size while the key is awaited, redraw runs (it sets
// the screen up again and draws everything) and the wait goes on.
uint8_t read_key_redrawing(void (*redraw)());
