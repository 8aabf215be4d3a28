// The menu screen: its colours, its layout and the choice of a program.
#pragma once
#include <cstdint>
#include "console/screen_state.h"
#include "launcher/launcher_state.h"

void choose_menu_colours();
void pick_program();

// The screen place of entry i (1-based) in the current layout.
[[gnu::always_inline]] inline void entry_place(uint8_t i, uint8_t& col, uint8_t& row)
{
    const MenuLayout& l = launcher_menu.layout;
    int column = 0;
    int place = i;
    if (i > l.second_last) {
        column = 2;
        place = i - l.second_last;
    } else if (i > l.first_count) {
        column = 1;
        place = i - l.first_count;
    }
    col = static_cast<uint8_t>(layout_column(l.start_col[column]));
    row = static_cast<uint8_t>(l.top_row + place);
}
