// What the viewer remembers between runs: the place of the attached book,
// read from the state file at the start and checked against the book, and
// written back with the run's searches when the book is closed; and the
// search field's history, kept for the run whether or not a file keeps it.
#include "platform/posix/reading_state.h"
#include <strings.h>
#include <climits>
#include <cstdlib>
#include "book/book_image.h"
#include "platform/posix/state_file.h"
#include "platform/posix/state_storage.h"
#include "platform/reading_state.h"

namespace platform {

namespace {

struct Session {
    bool on;                      // a state file keeps the place
    uint32_t crc;
    state::StateText title;
    char path[PATH_MAX];
    bool place_found;
    ReadingPlace place;           // as the file had it
    state::Searches history;      // newest first
    state::Searches searched;     // this run's, newest first: as many as the file keeps
    size_t step;                  // 0: what is typed; n: history.texts[n - 1]
    String255 typed;
};
Session session;
state::StateRecords records;   // the file's, at the start and at the close

state::StateText as_state_text(Text text) { return state::state_text(reinterpret_cast<const char*>(text.chars), text.len); }

void assign(String255& text, const state::StateText& from)
{
    text.assign(reinterpret_cast<const uint8_t*>(from.bytes), from.length);
}

bool shows(const state::StateText& entry, Text text)
{
    return same_text(Text(reinterpret_cast<const uint8_t*>(entry.bytes), entry.length), text);
}

// A line's display width: its margin (text lines) and every element's.
int line_width(uint16_t line)
{
    LineCursor cursor = open_line(line, 0x07);
    skip_display_prefix(cursor);
    int width = is_picture(cursor) ? 0 : book().left_margin;
    Element element;
    while (next_element(cursor, element)) width += element.width;
    return width;
}

// A line, and an offset that leaves some line of the book in view.
bool fits_book(uint16_t line, uint8_t offset)
{
    const uint16_t count = book().line_count;
    if (line < 1 || line > count) return false;
    if (offset == 0) return true;
    for (uint32_t l = 1; l <= count; ++l)
        if (line_width(static_cast<uint16_t>(l)) > offset) return true;
    return false;
}

bool turned_off_by_environment()
{
    const char* setting = std::getenv("BOOKVIEW_STATE");
    return setting != nullptr && strcasecmp(setting, "off") == 0;
}

bool same_place(const ReadingPlace& a, const ReadingPlace& b)
{
    return a.top_line == b.top_line && a.column_offset == b.column_offset &&
           a.saved_top_line == b.saved_top_line && a.saved_column_offset == b.saved_column_offset;
}

// The file already holds this book's place as its newest record and nothing
// was searched for: it would be written again as it is.
bool file_holds(const ReadingPlace& place)
{
    if (session.searched.count != 0 || records.book_count == 0) return false;
    const state::BookRecord& newest = records.books[0];
    return newest.crc == session.crc && state::same_text(newest.title, session.title) &&
           same_place(newest.place, place);
}

} // namespace

void use_reading_state(uint32_t image_crc)
{
    if (turned_off_by_environment()) return;
    session.on = true;
    session.crc = image_crc;
    session.title = as_state_text(book().status_title);
    state::state_path(session.path);
    state::read_state_file(session.path, records);
    const state::BookRecord* found = state::find_book(records, session.crc, session.title);
    session.place_found = found != nullptr;
    if (found != nullptr) session.place = found->place;
    session.history = records.searches;
}

bool recall_reading_place(ReadingPlace& place)
{
    if (!session.on || !session.place_found) return false;
    const ReadingPlace& p = session.place;
    place = {1, 0, 0, 0};
    if (fits_book(p.top_line, p.column_offset)) {
        place.top_line = p.top_line;
        place.column_offset = p.column_offset;
    }
    if (fits_book(p.saved_top_line, p.saved_column_offset)) {
        place.saved_top_line = p.saved_top_line;
        place.saved_column_offset = p.saved_column_offset;
    }
    return true;
}

void keep_reading_place(const ReadingPlace& place)
{
    if (!session.on) return;
    // Read again: another viewer may have closed a book since the start.
    state::read_state_file(session.path, records);
    if (file_holds(place)) return;
    state::note_book(records, {session.crc, session.title, place});
    // Oldest first, as they were searched for.
    for (size_t i = session.searched.count; i-- > 0;) {
        const state::StateText& text = session.searched.texts[i];
        state::note_search(records.searches, text.bytes, text.length);
    }
    state::write_state_file(session.path, records);
}

void search_history_open() { session.step = 0; }

bool search_history_step(bool older, String255& text)
{
    const state::Searches& history = session.history;
    if (!older) {
        if (session.step == 0) return false;
        --session.step;
        if (session.step == 0) text = session.typed;
        else assign(text, history.texts[session.step - 1]);
        return true;
    }
    // An entry that shows what the field shows is passed over: the field
    // opens with the last search text, the newest entry.
    size_t next = session.step;
    while (next < history.count && shows(history.texts[next], text)) ++next;
    if (next == history.count) return false;
    if (session.step == 0) session.typed = text;
    session.step = next + 1;
    assign(text, history.texts[next]);
    return true;
}

void search_history_add(Text text)
{
    const char* searched = reinterpret_cast<const char*>(text.chars);
    state::note_search(session.history, searched, text.len);
    state::note_search(session.searched, searched, text.len);
}

} // namespace platform
