// The menu's keys. A terminal's wheel moves the highlight one entry a notch,
// and a click on an entry chooses it. Each target supplies its own (posix/,
// dos/): on DOS the keyboard's keys alone.
#pragma once
#include <cstdint>

// A click on an entry makes it the selection and comes as Enter.
uint8_t read_menu_key(void (*redraw)());
