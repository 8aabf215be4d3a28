// Program launching as the key loop reaches it: the launch menu of the X key.
#pragma once

void launch_menu();
