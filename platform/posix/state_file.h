// The viewer's state file as text: the last searches and the place of each
// book last closed, read back defensively. A text that is not a whole state
// file of this form (damaged, cut short, another program's) holds nothing.
#pragma once
#include <cstddef>
#include <cstdint>
#include "platform/reading_state.h"

namespace platform::state {

constexpr size_t max_searches = 20;
constexpr size_t max_books = 200;
constexpr size_t max_search_length = 80;
constexpr size_t max_title_length = 30;
// A larger file is none of ours: it is not read. Every state file written
// is well within it.
constexpr size_t max_state_bytes = 64 * 1024;

// A search's text or a book's title: any code page 437 bytes.
struct StateText {
    uint8_t length;
    char bytes[max_search_length];
};

// A book is known by its image's checksum and its title, not by its file.
struct BookRecord {
    uint32_t crc;
    StateText title;
    ReadingPlace place;
};

struct Searches {
    StateText texts[max_searches];   // newest first
    size_t count;
};

struct StateRecords {
    Searches searches;
    BookRecord books[max_books];     // the most recently closed first
    size_t book_count;
};

// The first max_search_length bytes of a text.
StateText state_text(const char* bytes, size_t length);
bool same_text(const StateText& a, const StateText& b);

// The records of a state file's text; false, with records empty, when the
// text is not one.
bool parse_state(const char* text, size_t length, StateRecords& records);
// The records as a state file's text in out, which has room for
// max_state_bytes; its length.
size_t format_state(const StateRecords& records, char* out);

// The book's record as the newest, in place of an older one of the same
// book; the oldest beyond max_books are dropped.
void note_book(StateRecords& records, const BookRecord& book);
// The text as the newest search, in place of the same text further down;
// the oldest beyond max_searches are dropped. An empty text is no search.
void note_search(Searches& searches, const char* text, size_t length);
// The book's record, or nullptr.
const BookRecord* find_book(const StateRecords& records, uint32_t crc, const StateText& title);

} // namespace platform::state
