// Placeholders for program launching until it is built: the swap executor
// starts nothing and X does nothing yet. Replace this file with launching.
#include "viewer/launch/launch.h"

void swap_start() {}
void launch_menu() {}
