// T: sending book lines to a plain text file.
#pragma once
#include <cstdint>
#include "common/pstring.h"

struct ExportState {
    PString<80> export_file_name;   // default answer of the file name prompt
    uint8_t exists_choice;          // 'A' or 'O': default of the file-exists question
};
extern ExportState export_state;

// The text written for a book line after the margin blanks: the line with
// "<" for a switch to a highlight, ">" for the switch back, a blank for a
// form feed, the hidden character dropped, every other byte as it is. False
// when the line is left out ("-C-" at the start of a text line).
bool output_line(uint16_t line, String255& text);
