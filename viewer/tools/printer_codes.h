// The bytes a printout sends for highlights and line drawing: PCL for a
// laser printer, ESC/P for a dot-matrix printer.
#pragma once
#include <cstdint>
#include "common/pstring.h"

struct PrinterCodes {
    PString<6> bold_on, bold_off;             // text codes 6 and 5
    PString<6> italic_on, italic_off;         // 16 and 17
    PString<6> underline_on, underline_off;   // 3 and 4
    PString<6> initial;                       // before the first page; ESC C takes the page length after it
    bool initial_takes_page_length;
};

extern const PrinterCodes laser_codes;
extern const PrinterCodes dot_matrix_codes;

// The sequence for a colour code, or nullptr for any other byte.
const PString<6>* code_sequence(const PrinterCodes& codes, uint8_t byte);

// The plain ASCII stand-in for a line-drawing character ('-', '|', '+'), or
// the byte itself when it has none.
uint8_t plain_line_char(uint8_t byte);
