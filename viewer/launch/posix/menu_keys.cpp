#include "viewer/launch/menu_keys.h"
#include "console/posix/wheel_keys.h"

uint8_t read_launch_menu_key() { return read_wheel_key(nullptr, 1); }
