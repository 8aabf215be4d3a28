// The console kit's start-up, before anything is drawn: detect_screen reads
// the video mode into screen (monochrome or colour, video segment, the
// normal cursor's shape, whether a CGA-class adapter needs waits against
// snow), the platform console's own writes are told the same snow rule, the
// window stack starts empty and the line editor inserts.
#pragma once

void console_start();
