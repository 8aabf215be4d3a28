// Where the section menu's items stand, what its colours are, and where
// Left and Right move the highlight.
#include "console/display_detection.h"
#include "console/fills.h"
#include "console/menu_columns.h"
#include "console/screen_state.h"
#include "console/screen_writes.h"
#include "book/book_sections.h"
#include "viewer/engine/section_menu.h"
#include "viewer/engine/view_state.h"

SectionMenu menu;

namespace {

struct MenuColours {
    uint8_t menu, select;
};

// By the last digit of menu_style (0 taken as 10); digit 1 is the book's own.
constexpr MenuColours style_colours[11] = {
    {0x00, 0x00}, {0x00, 0x00}, {0x07, 0x30}, {0x07, 0x40}, {0x4F, 0x30}, {0x2F, 0x02},
    {0x02, 0x70}, {0x02, 0x20}, {0x6F, 0xE0}, {0x9F, 0x0F}, {0x9F, 0xF0},
};

constexpr uint8_t column_width = 22;   // x2 - x1 - 2 in three columns

uint8_t item_count() { return book().section_count; }

void place_columns(uint8_t n, uint8_t w)
{
    const uint8_t half = static_cast<uint8_t>(w / 2);
    if (n < 17) {
        menu.layout = 1;
        menu.x1 = static_cast<uint8_t>(41 - half);
        menu.base = static_cast<uint8_t>(14 - n / 2 - (n < 7 ? 1 : 0) + (n == 16 ? 1 : 0));
    } else if (n <= 32) {
        menu.layout = 2;
        menu.a = static_cast<uint8_t>(n - n / 2);
        menu.x1 = static_cast<uint8_t>(21 - half);
        menu.x2 = static_cast<uint8_t>(61 - half);
        menu.base = static_cast<uint8_t>(14 - menu.a / 2 + (n > 30 ? 1 : 0));
    } else {
        menu.layout = 3;
        menu.j = static_cast<uint8_t>(n / 3 + (n % 3 != 0 ? 1 : 0));
        const uint8_t r = static_cast<uint8_t>(n - menu.j);
        menu.k = static_cast<uint8_t>(menu.j + r / 2 + (r % 2 != 0 ? 1 : 0));
        menu.x1 = static_cast<uint8_t>(17 - half);
        menu.x2 = static_cast<uint8_t>(41 - half);
        menu.x3 = static_cast<uint8_t>(65 - half);
        menu.base = static_cast<uint8_t>(14 - menu.j / 2);
    }
}

// Three columns hold names of at most 22 characters; longer ones are cut
// in the header, and the width shrinks with them.
bool cut_long_names()
{
    bool cut = false;
    for (uint8_t i = 1; i <= item_count(); ++i) {
        if (section_name(i).len > column_width) {
            section_name(i).truncate(column_width);
            cut = true;
        }
    }
    if (cut) view.section_name_width = column_width;
    return cut;
}

} // namespace

void set_menu_colours()
{
    BookHeader& h = book();
    if (!is_colour_display()) {
        menu.menu_fg = 15;
        menu.menu_bg = 0;
        menu.menu_select_colour = 0x70;
        return;
    }
    if (h.menu_style > 50) h.menu_style = 1;
    const uint8_t d = h.menu_style % 10 == 0 ? 10 : h.menu_style % 10;
    const MenuColours c = d == 1 ? MenuColours{h.menu_attr, h.menu_select_attr} : style_colours[d];
    menu.menu_fg = c.menu & 0x0F;
    menu.menu_bg = static_cast<uint8_t>(c.menu >> 4);
    menu.menu_select_colour = c.select;
}

// Items in the first (the longest) column.
uint8_t first_column_items()
{
    if (menu.layout == 2) return menu.a;
    if (menu.layout == 3) return menu.j;
    return item_count();
}

void compute_layout()
{
    place_columns(item_count(), view.section_name_width);
    if (menu.layout == 3 && cut_long_names()) place_columns(item_count(), view.section_name_width);
    // A screen of fewer than 25 rows would put the last item row on the key
    // hints of the bottom row: the items move up one row.
    if (menu.base + first_column_items() >= view.screen_rows) --menu.base;
}

namespace {

ItemPosition layout_position(uint8_t m)
{
    if (menu.layout == 2 && m > menu.a) return {menu.x2, static_cast<uint8_t>(menu.base + m - menu.a)};
    if (menu.layout == 3 && m > menu.k) return {menu.x3, static_cast<uint8_t>(menu.base + m - menu.k)};
    if (menu.layout == 3 && m > menu.j) return {menu.x2, static_cast<uint8_t>(menu.base + m - menu.j)};
    return {menu.x1, static_cast<uint8_t>(menu.base + m)};
}

} // namespace

// The 80-column layout's place, in the middle of a wider screen.
ItemPosition item_position(uint8_t m)
{
    ItemPosition p = layout_position(m);
    p.col = static_cast<uint8_t>(layout_column(p.col));
    return p;
}

uint8_t item_beside(uint8_t m, bool right)
{
    const uint8_t first_last = menu.layout == 3 ? menu.j : menu.a;
    return column_move(MenuColumns{menu.layout, first_last, menu.k, item_count()}, m, right);
}

void draw_item(uint8_t m, bool selected)
{
    const ItemPosition p = item_position(m);
    const uint8_t attr = selected ? menu.menu_select_colour : make_attr(menu.menu_fg, menu.menu_bg);
    fast_write(p.col, p.row, attr, section_name(m));
}
