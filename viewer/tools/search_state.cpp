#include "viewer/tools/search_state.h"

SearchState search;

void reset_search()
{
    search = SearchState{};
    search.search_global = true;
    search.next_line = 1;
}
