// Left and Right in a menu whose items fill one to three columns, column by
// column: the section menu and runpick's menu move by this one rule.
#pragma once
#include <cstdint>

struct MenuColumns {
    uint8_t count;         // columns, 1..3
    uint8_t first_last;    // the last item of the first column
    uint8_t second_last;   // three columns: the last item of the second
    uint8_t items;         // the last item of all
};

// To the same row of the next column (Right) or the one before (Left), the
// first and last columns being neighbours; never past the last item. With
// one column the item stays.
uint8_t column_move(const MenuColumns& m, uint8_t item, bool right);
