// Lines before the first section's start count as the first section; a book
// without sections is one scope from line 1 to its last line.
#include "viewer/engine/sections.h"
#include "book/book_sections.h"
#include "viewer/engine/view_state.h"

uint16_t top_section_start()
{
    const uint8_t count = book().section_start_count;
    const uint16_t top = view.top_line;
    if (count > 0 && top < section_start(1)) return section_start(1);
    view.current_section = count;
    for (uint8_t i = 1; i < count; ++i) {
        if (section_start(i) <= top && top < section_start(static_cast<uint8_t>(i + 1))) {
            view.current_section = i;
            return section_start(i);
        }
    }
    return count > 0 ? section_start(count) : 1;
}

uint16_t top_section_end()
{
    const uint8_t count = book().section_start_count;
    const uint16_t top = view.top_line;
    if (count > 0 && top < section_start(1))
        return count > 1 ? static_cast<uint16_t>(section_start(2) - 1) : book().line_count;
    for (uint8_t i = 1; i < count; ++i)
        if (section_start(static_cast<uint8_t>(i + 1)) > top) return static_cast<uint16_t>(section_start(static_cast<uint8_t>(i + 1)) - 1);
    return book().line_count;
}

void set_top_section_range()
{
    const uint16_t first = top_section_start();
    line_range = {first, top_section_end()};
}
