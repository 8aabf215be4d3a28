// Moving the view: lines, pages, sideways scroll, sections, the saved
// position, and the mark that follows vertical moves.
#pragma once
#include <cstdint>

constexpr uint8_t max_column_offset = 193;

uint16_t last_visible_line();
void extend_mark();
void scroll_text_rows(bool down);
void line_up();
void line_down();
void page_up();
void page_down();
void go_to_start();
void go_to_end();
void go_to_line(uint16_t line);   // top line, extend the mark, redraw
void scroll_left_1();
void scroll_right_1();
void scroll_left_8();
void scroll_right_8();
void next_section();
void previous_section();
void toggle_mark();
void save_position();
void restore_position();
