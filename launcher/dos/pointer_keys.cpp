#include "launcher/pointer_keys.h"
#include "console/keyboard.h"

uint8_t read_menu_key(void (*redraw)()) { return read_key_redrawing(redraw); }
