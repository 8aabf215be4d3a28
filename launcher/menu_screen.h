// The menu screen: its colours, its layout and the choice of a program.
#pragma once

void choose_menu_colours();
void pick_program();
