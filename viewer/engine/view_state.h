// The viewer's program-wide state: the view record (screen height, what the
// page shows, the run-time colours, the help file, the mark and the saved
// position), the line range the reader tools work on, and the key that ended
// the last question.
#pragma once
#include <cstdint>
#include "common/pstring.h"
#include "console/keys.h"

struct ViewState {
    uint8_t screen_rows = 25;        // 25, 43 or 50
    uint16_t top_line = 1;           // book line on screen row 2
    uint8_t column_offset = 0;       // display columns hidden at the left, 0..193
    PString<80> margin_blanks{};     // left_margin blanks
    uint8_t section_name_width = 0;  // longest section name, trailing blanks removed
    bool help_available = false;
    PString<80> help_path{};
    uint8_t exit_attr = 0x07;        // console text colour before the viewer took over

    // Run-time colours (the colour scheme sets the first five).
    uint8_t normal_attr = 0x07;
    uint8_t hilite1_attr = 0x0E;
    uint8_t hilite2_attr = 0x0A;
    uint8_t hilite3_attr = 0x0F;
    uint8_t status_line_attr = 0x70;
    uint8_t mark_attr = 0x70;
    uint8_t prompt_attr = 0x0F;
    uint8_t found_attr = 0x70;

    // The display's classification, kept for the shut-down and the scroll.
    uint8_t adapter_class = 1;       // 1 monochrome, 2 CGA class, 3 EGA or VGA
    bool reblink_after_scroll = false;

    bool text_menu_drawing = false;  // the text-form section menu is drawing

    // Saved position (S, Ctrl+S); a saved top line of 0 means nothing saved.
    uint16_t saved_top_line = 0;
    uint8_t saved_column_offset = 0;

    // The mark: whole lines mark_first..mark_last.
    bool mark_on = false;
    bool mark_growing = false;
    uint16_t mark_anchor = 0;
    uint16_t mark_first = 0;
    uint16_t mark_last = 0;

    uint16_t current_section = 0;    // as top_section_start last found it
};

extern ViewState view;

struct LineRange {
    uint16_t range_first;
    uint16_t range_last;
};
extern LineRange line_range;

constexpr uint8_t answer_cancelled = key_esc;
extern uint8_t answer_key;   // 27 when the last question was cancelled
