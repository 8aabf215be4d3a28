#include "viewer/tools/search_state.h"

SearchState search;
LineRange line_range;
uint8_t answer_key;

void reset_search()
{
    search = SearchState{};
    search.search_global = true;
    search.next_line = 1;
    line_range = LineRange{};
    answer_key = 0;
}
