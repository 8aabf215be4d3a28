// The state that the search shares with the key loop and the section menu:
// the search text and its repeat switches.
#pragma once
#include <cstdint>
#include "common/pstring.h"

struct SearchState {
    PString<80> search_text;
    PString<80> search_key;
    bool search_global;
    bool search_repeat;     // set by the key loop while a repeat search runs
    bool enter_repeats;     // a plain Enter is taken as R while set
    uint16_t next_line;     // where a repeat search starts
};
extern SearchState search;

// The search's start values: whole book, no text, line 1.
void reset_search();
