// The keys of the page and of the section menu. A terminal's wheel scrolls
// the page three lines a notch and moves the menu's highlight one item; a
// click on an item chooses it. Each target supplies its own (posix/, dos/):
// on DOS the keyboard's keys alone.
#pragma once
#include <cstdint>

uint8_t read_page_key(void (*redraw)());
// A click on an item makes it the menu's choice and comes as Enter.
uint8_t read_section_menu_key(void (*redraw)());
