#include "viewer/engine/pointer_keys.h"
#include "console/keyboard.h"

uint8_t read_page_key(void (*redraw)()) { return read_key_redrawing(redraw); }

uint8_t read_section_menu_key(void (*redraw)()) { return read_key_redrawing(redraw); }
