#include "viewer/launch/menu_keys.h"
#include "console/keyboard.h"

uint8_t read_launch_menu_key() { return read_key(); }
