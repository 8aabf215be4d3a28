#include "console/menu_columns.h"

uint8_t column_move(const MenuColumns& m, uint8_t item, bool right)
{
    if (m.count < 2) return item;
    const uint8_t before[3] = {0, m.first_last, m.second_last};   // items before each column
    int column = m.count - 1;
    while (column > 0 && item <= before[column]) --column;
    const int row = item - before[column];
    const int to = (column + (right ? 1 : m.count - 1)) % m.count;
    const int moved = before[to] + row;
    return static_cast<uint8_t>(moved > m.items ? m.items : moved);
}
