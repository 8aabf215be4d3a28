// The state that the search shares with the key loop, the section menu and
// the other reader tools: the search text and its repeat switches, the line
// range the tools work on, and the key that ended the last question.
#pragma once
#include <cstdint>
#include "common/pstring.h"
#include "console/keys.h"

struct SearchState {
    PString<80> search_text;
    PString<80> search_key;
    bool search_global;
    bool search_repeat;     // set by the key loop while a repeat search runs
    bool enter_repeats;     // a plain Enter is taken as R while set
    uint16_t next_line;     // where a repeat search starts
};
extern SearchState search;

struct LineRange {
    uint16_t range_first;
    uint16_t range_last;
};
extern LineRange line_range;

constexpr uint8_t answer_cancelled = key_esc;
extern uint8_t answer_key;   // 27 when the last question was cancelled

// The search's start values: whole book, no text, line 1.
void reset_search();
