// The section around the top line: where the local search scope, the
// section range of export and printing, and the section keys begin and end.
#pragma once
#include <cstdint>

uint16_t top_section_start();   // sets current_section when the top line is in a section
uint16_t top_section_end();
// line_range := the section at the top line, from its start to its end.
void set_top_section_range();
