// The viewer's state file as text: the last searches and the place of each
// book last closed, read back defensively. A text that is not a whole state
// file of this form (damaged, cut short, another program's) holds nothing.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include "platform/reading_state.h"

namespace platform::state {

// A book is known by its image's checksum and its title, not by its file.
struct BookRecord {
    uint32_t crc;
    std::string title;
    ReadingPlace place;
};

struct StateRecords {
    std::vector<std::string> searches;   // newest first
    std::vector<BookRecord> books;       // the most recently closed first
};

constexpr size_t max_searches = 20;
constexpr size_t max_books = 200;
constexpr size_t max_search_length = 80;
constexpr size_t max_title_length = 30;
// A larger file is none of ours: it is not read.
constexpr size_t max_state_bytes = 64 * 1024;

// The records of a state file's text; false, with records empty, when the
// text is not one.
bool parse_state(const std::string& text, StateRecords& records);
std::string format_state(const StateRecords& records);

// The book's record as the newest, in place of an older one of the same
// book; the oldest beyond max_books are dropped.
void note_book(StateRecords& records, const BookRecord& book);
// The text as the newest search, in place of the same text further down;
// the oldest beyond max_searches are dropped. An empty text is no search.
void note_search(std::vector<std::string>& searches, const std::string& text);
// The book's record, or nullptr.
const BookRecord* find_book(const StateRecords& records, uint32_t crc, const std::string& title);

} // namespace platform::state
