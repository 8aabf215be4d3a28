// What the viewer remembers between runs: the place of the attached book,
// read from the state file at the start and checked against the book, and
// written back with the run's searches when the book is closed; and the
// search field's history, kept for the run whether or not a file keeps it.
#include "platform/posix/reading_state.h"
#include <strings.h>
#include <cstdlib>
#include <string>
#include <vector>
#include "book/book_image.h"
#include "platform/posix/state_file.h"
#include "platform/posix/state_storage.h"
#include "platform/reading_state.h"

namespace platform {

namespace {

struct Session {
    bool on = false;                        // a state file keeps the place
    uint32_t crc = 0;
    std::string title;
    std::string path;
    bool place_found = false;
    ReadingPlace place{};                   // as the file had it
    std::vector<std::string> history;       // newest first
    std::vector<std::string> searched;      // this run's, oldest first
    size_t step = 0;                        // 0: what is typed; n: history[n - 1]
    String255 typed{};
};
Session session;

std::string as_string(Text text) { return std::string(reinterpret_cast<const char*>(text.chars), text.length()); }

void assign(String255& text, const std::string& from)
{
    text.assign(reinterpret_cast<const uint8_t*>(from.data()), static_cast<int>(from.size()));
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

} // namespace

void use_reading_state(uint32_t image_crc)
{
    if (turned_off_by_environment()) return;
    session.on = true;
    session.crc = image_crc;
    session.title = as_string(book().status_title);
    session.path = state::state_path();
    const state::StateRecords records = state::read_state_file(session.path);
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
    state::StateRecords records = state::read_state_file(session.path);
    state::note_book(records, {session.crc, session.title, place});
    for (const std::string& text : session.searched) state::note_search(records.searches, text);
    state::write_state_file(session.path, records);
}

void search_history_open() { session.step = 0; }

bool search_history_step(bool older, String255& text)
{
    const std::vector<std::string>& history = session.history;
    if (!older) {
        if (session.step == 0) return false;
        --session.step;
        if (session.step == 0) text = session.typed;
        else assign(text, history[session.step - 1]);
        return true;
    }
    // An entry that shows what the field shows is passed over: the field
    // opens with the last search text, the newest entry.
    size_t next = session.step;
    while (next < history.size() && history[next] == as_string(text)) ++next;
    if (next == history.size()) return false;
    if (session.step == 0) session.typed = text;
    session.step = next + 1;
    assign(text, history[next]);
    return true;
}

void search_history_add(Text text)
{
    const std::string searched = as_string(text);
    if (searched.empty()) return;
    state::note_search(session.history, searched);
    session.searched.push_back(searched);
}

} // namespace platform
