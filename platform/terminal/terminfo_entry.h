// A terminal's compiled description, as the terminfo database keeps it: one
// file per name, under the name's first letter (or that letter in two hex
// digits). Found along the database's directories and read whole; the
// capabilities are taken by their standard index.
#pragma once

namespace platform::terminal {

// Finds and reads the description of the terminal called name (false when
// there is none, or the first readable one is damaged); the last one read
// stays for the look-ups below.
bool read_terminfo_entry(const char* name);
// A flag's value, false when absent or cancelled.
bool entry_flag(int index);
// A number, -1 when absent or cancelled.
int entry_number(int index);
// A string, nullptr when absent or cancelled.
const char* entry_string(int index);

} // namespace platform::terminal
