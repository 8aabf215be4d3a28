// Start-up of the console kit: the display, the platform console's own snow
// filter to match, an empty window stack, the line editor inserting, no
// question waiting.
#include "console/start.h"
#include "console/display_detection.h"
#include "console/keyboard.h"
#include "console/line_editor.h"
#include "console/screen_state.h"
#include "console/windows.h"
#include "platform/pc.h"

void console_start()
{
    detect_screen();
    platform::con_set_check_snow(screen.snow_wait);
    windows_start();
    insert_mode = true;
    swap_resize_redraw(nullptr);
}
