// Colour schemes and the screen set-up: the five run-time colours from a
// numbered scheme, the prompt colour, the start-up choice with its
// command-line override, Alt+C, and text mode, rows and bright backgrounds.
#pragma once
#include <cstdint>

constexpr uint8_t scheme_count = 19;   // schemes 0..18

void apply_scheme(uint8_t n);
void set_prompt_attr();
void choose_colours();   // may end the program on a bad command-line scheme
void next_scheme();
void set_up_screen();
void set_adapter_class();
