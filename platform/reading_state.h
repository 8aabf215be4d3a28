// What the viewer remembers of its books from one run to the next, where
// the target keeps it: the place each book was left at, and the last texts
// searched for. The terminal target keeps them in a state file; DOS keeps
// nothing, and there every call is empty and costs no code.
#pragma once
#include <cstdint>
#include "common/pstring.h"

namespace platform {

// A book's place: the top line and the sideways offset of the page, and the
// place saved with S (saved_top_line 0: none).
struct ReadingPlace {
    uint16_t top_line;
    uint8_t column_offset;
    uint16_t saved_top_line;
    uint8_t saved_column_offset;
};

#ifdef BOOKVIEW_DOS

constexpr bool keeps_search_history = false;
inline bool recall_reading_place(ReadingPlace&) { return false; }
inline void keep_reading_place(const ReadingPlace&) {}
inline void search_history_open() {}
inline bool search_history_step(bool, String255&) { return false; }
inline void search_history_add(Text) {}

#else

constexpr bool keeps_search_history = true;

// The place this book was left at the last time it was closed, when one is
// kept: a part that does not fit the book (a line past its end, an offset
// past its widest line) comes back as the start's (line 1, no offset,
// nothing saved). False when nothing is kept for the book.
bool recall_reading_place(ReadingPlace& place);
// The book is closed normally at this place: it is kept, with the searches
// made, for the next time.
void keep_reading_place(const ReadingPlace& place);

// The search field's history, newest first. A new edit of the field starts
// at what is typed; a step older (Up) or newer (Down) replaces text with the
// next entry, and a step newer from the newest gives back what was typed
// before the first step. False when there is no entry that way.
void search_history_open();
bool search_history_step(bool older, String255& text);
// A text searched for becomes the newest entry.
void search_history_add(Text text);

#endif

} // namespace platform
