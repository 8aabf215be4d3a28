// Program launching as the viewer reaches it: the swap executor's start
// (its exit step, the child-run operation slots, expanded memory allowed)
// and the launch menu of the X key.
#pragma once

void swap_start();
void launch_menu();
