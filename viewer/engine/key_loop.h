// The key loop: one key at a time, upper-cased and handed to its action,
// until Q; the quit question of Esc in a book with at most one section.
#pragma once

void run_key_loop();
void quit_question();
// After the display changed its size: the screen set up again, the status
// line and the page drawn on the new rows.
void redraw_resized_page();
