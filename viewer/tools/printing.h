// P: printing book lines in numbered pages.
#pragma once
#include <cstdint>
#include "common/pstring.h"

struct PrintState {
    bool laser_printer;          // this printout: PCL (true) or ESC/P
    int16_t page_length;         // lines per page, 13..199 once accepted
    bool pause;                  // this printout: ask after each page
    bool alt_line_chars;         // kept for the run: line drawing as - | +
    bool continue_answer;        // kept for the run: last "Continue with next page"
    uint16_t page_number;
    uint16_t lines_on_page;      // book lines since the last heading
};
extern PrintState printing;

bool printer_ready();            // the first parallel port: not busy, selected, paper, no error
void ask_yes_no(Text question, bool& answer);
