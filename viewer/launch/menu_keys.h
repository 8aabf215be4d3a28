// The launch menu's keys: a terminal's wheel moves its choice one line a
// notch. Each target supplies its own (posix/, dos/): on DOS read_key.
#pragma once
#include <cstdint>

uint8_t read_launch_menu_key();
