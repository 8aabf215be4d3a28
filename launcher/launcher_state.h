// runpick's records: its place, the configuration, the program list and
// the menu screen, program-wide from start to end.
#pragma once
#include <cstdint>
#include "common/pstring.h"
#include "platform/host.h"

constexpr int max_menu_entries = 56;
constexpr int max_config_entries = 20;
constexpr int max_titles = 3;
constexpr int label_capacity = 35;
constexpr int title_capacity = 70;
// A program's file name is kept whole, however long the platform lets it be:
// a cut name would name a file that does not exist.
constexpr int file_name_capacity = sizeof(platform::FindData::name) - 1;

using FileName = PString<file_name_capacity>;

// A program line of runpick.cfg: the name (".EXE" added to a bare one) and
// the description, each kept whole as far as a label shows it, however long
// the other is.
struct ConfigEntry {
    String255 name;
    PString<label_capacity> description;
    FileName found;                   // the directory's name for it; empty: not found
};

struct MenuEntry {
    FileName file_name;               // the name as the directory holds it
    PString<label_capacity> label;    // what the menu shows for it
};

// Everything the start-up builds: the launcher's place, the configuration
// and the finished program list. Paths take up to 255 characters.
struct Launcher {
    uint8_t screen_rows;
    String255 own_name;
    String255 home_dir;
    String255 search_mask;
    MenuEntry menu_entries[max_menu_entries];
    uint8_t entry_count;
    ConfigEntry config_entries[max_config_entries];
    uint16_t config_count;
    bool named_list;
    PString<title_capacity> titles[max_titles];
    uint8_t title_count;
    uint8_t colour_option;
    bool pause_after_run;
    uint8_t label_width;
};
extern Launcher launcher;

// The menu screen's colours, layout and selection.
struct MenuLayout {
    uint8_t column_count;     // 1, 2 or 3
    uint8_t start_col[3];
    uint8_t top_row;          // the row above each column's first entry
    uint8_t first_count;      // entries in the first column
    uint8_t second_last;      // three columns: number of the last entry of the second
};

struct MenuScreen {
    uint8_t base_fg;
    uint8_t base_bg;
    uint8_t highlight_attr;
    MenuLayout layout;
    uint8_t selected;         // 1 .. entry_count; 0 after Esc
};
extern MenuScreen launcher_menu;
