// The one column rule of the section menu and runpick's menu, over the
// layouts the two menus make: runpick puts up to 15 entries in one column
// and up to 30 in two, the section menu up to 16 and 32; both fill three
// columns of ceil(n / 3), then half the rest rounded up, then the rest.
#include <gtest/gtest.h>
#include "console/menu_columns.h"

namespace {

TEST(MenuColumns, LeftAndRightByTheMenusLayouts)
{
    struct Case {
        const char* layout;
        MenuColumns columns;
        uint8_t item;
        uint8_t left, right;
    } cases[] = {
        {"runpick, 12 in one column", {1, 12, 12, 12}, 5, 5, 5},
        {"section menu, 16 in one column", {1, 16, 16, 16}, 16, 16, 16},
        // Two columns: Left and Right both cross over.
        {"runpick, 20 in two", {2, 10, 20, 20}, 3, 13, 13},
        {"runpick, 20 in two", {2, 10, 20, 20}, 13, 3, 3},
        {"section menu, 31 in two", {2, 16, 31, 31}, 16, 31, 31},   // no row 16 in column 2
        {"section menu, 31 in two", {2, 16, 31, 31}, 31, 15, 15},
        // Three columns, 40: 1-14, 15-27, 28-40.
        {"runpick, 40 in three", {3, 14, 27, 40}, 2, 29, 16},
        {"runpick, 40 in three", {3, 14, 27, 40}, 16, 2, 29},       // Left from the middle
        {"runpick, 40 in three", {3, 14, 27, 40}, 27, 13, 40},
        {"runpick, 40 in three", {3, 14, 27, 40}, 29, 16, 2},
        {"runpick, 40 in three", {3, 14, 27, 40}, 14, 40, 28},      // no row 14 in column 3
        // 34: 1-12, 13-23, 24-34. Column 2 is a row short, so Right from the
        // last row of column 1 lands on the first entry of column 3.
        {"section menu, 34 in three", {3, 12, 23, 34}, 12, 34, 24},
        {"section menu, 34 in three", {3, 12, 23, 34}, 23, 11, 34},
        {"section menu, 34 in three", {3, 12, 23, 34}, 18, 6, 29},  // Left from the middle
        {"section menu, 34 in three", {3, 12, 23, 34}, 34, 23, 11},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(column_move(c.columns, c.item, false), c.left) << c.layout << ", Left from " << int(c.item);
        EXPECT_EQ(column_move(c.columns, c.item, true), c.right) << c.layout << ", Right from " << int(c.item);
    }
}

} // namespace
