// The section menu: the section names in one, two or three columns on a
// framed screen with an optional banner (or over the book's own menu lines),
// a moving highlight, and the choice of a section, Cancel or quitting.
#pragma once
#include <cstdint>

struct SectionMenu {
    uint8_t menu_choice;   // highlighted item, 1..n, kept between openings
    uint8_t layout;        // number of columns, 1..3
    uint8_t a;             // layout 2: items in column 1
    uint8_t j, k;          // layout 3: items in column 1; in columns 1 and 2
    uint8_t x1, x2, x3;    // screen columns where each column's items start
    uint8_t base;          // the screen row above the first item row
    uint8_t menu_fg, menu_bg;
    uint8_t menu_select_colour;
};
extern SectionMenu menu;

struct ItemPosition {
    uint8_t col, row;
};

void section_menu();       // answer_key 0 on Enter, 27 on Cancel
void set_menu_colours();
void compute_layout();     // cuts long names in layout 3
ItemPosition item_position(uint8_t m);
uint8_t item_beside(uint8_t m, bool right);   // the item that Right or Left moves to
void draw_item(uint8_t m, bool selected);
