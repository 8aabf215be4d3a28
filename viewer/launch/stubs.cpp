// Placeholder for the launch menu until it is built: X does nothing yet.
// Replace this file with the launch lines and the launch menu.
#include "viewer/launch/launch.h"

void launch_menu() {}
