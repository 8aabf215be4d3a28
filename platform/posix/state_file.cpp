// The state file's form, one record a line, fields apart by tabs:
//
//   bookview state 1
//   search  TEXT                                 newest first
//   book    CRC  TITLE  TOP  OFFSET  SAVED-TOP  SAVED-OFFSET
//   end
//
// CRC is eight lower-case hex digits, the numbers decimal. In TEXT and TITLE
// (code page 437 bytes) a tab, any other control byte, the bytes from 7Fh up
// and "%" are written as "%" and two hex digits.
#include "platform/posix/state_file.h"
#include <cstdio>
#include <cstring>

namespace platform::state {

namespace {

// Turns the viewer's records into the tab-separated text of a state file and back, and keeps both
// lists newest first. Reading goes from lines to fields to records, and a single refusal on the
// way empties the whole result. Writing follows the lists in order, so a record's position in the
// file is its only mark of age. The note functions change records in memory alone: a caller
// parses, notes, then formats. Nothing here opens a file or keeps state between calls.
constexpr char first_line[] = "bookview state 1";
constexpr char last_line[] = "end";
constexpr size_t most_fields = 7;   // a book's

// A part of the file's text.
struct Span {
    const char* at;
    size_t length;
};

bool is(Span span, const char* word)
{
    return span.length == std::strlen(word) && std::memcmp(span.at, word, span.length) == 0;
}

// Covers tab and newline too, so escaped text can't be mistaken for a field or line boundary.
// Callers pass uint8_t because a plain char may be signed, and bytes from 80h up would then
// compare as negative.
bool needs_escape(uint8_t byte) { return byte < 0x20 || byte >= 0x7F || byte == '%'; }

int hex_value(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The field's text when it is sound and at most limit bytes long.
bool unescape(Span field, size_t limit, StateText& text)
{
    text.length = 0;
    for (size_t i = 0; i < field.length; ++i) {
        // Tested before a byte is stored: a text of exactly limit bytes passes, one more fails.
        if (text.length == limit) return false;
        const auto byte = static_cast<uint8_t>(field.at[i]);
        if (byte != '%') {
            // The writer would have escaped such a byte, so finding it raw means the text isn't a
            // sound state file.
            if (needs_escape(byte)) return false;
            text.bytes[text.length++] = field.at[i];
            continue;
        }
        // Both digits must lie inside the field: "%41" has length 3 and passes at i = 0, while
        // "%4" has length 2 and fails.
        if (i + 2 >= field.length) return false;
        const int high = hex_value(field.at[i + 1]);
        const int low = hex_value(field.at[i + 2]);
        if (high < 0 || low < 0) return false;
        text.bytes[text.length++] = static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

// A decimal number of one to five digits, at most limit.
bool number(Span field, uint32_t limit, uint32_t& value)
{
    // Five digits reach 99999 at most, so the sum can't overflow before it is compared with limit.
    if (field.length == 0 || field.length > 5) return false;
    value = 0;
    for (size_t i = 0; i < field.length; ++i) {
        const char c = field.at[i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<uint32_t>(c - '0');
    }
    return value <= limit;
}

bool checksum(Span field, uint32_t& crc)
{
    if (field.length != 8) return false;
    crc = 0;
    for (size_t i = 0; i < field.length; ++i) {
        const char c = field.at[i];
        // hex_value takes either case, as the escapes need; here capitals are refused, since
        // format_state writes the checksum with %08x.
        if (hex_value(c) < 0 || (c >= 'A' && c <= 'F')) return false;
        crc = crc << 4 | static_cast<uint32_t>(hex_value(c));
    }
    return true;
}

// The line's fields, the first most_fields of them kept; how many it has.
size_t split_fields(Span line, Span* fields)
{
    size_t count = 0;
    const char* start = line.at;
    const char* const end = line.at + line.length;
    for (;;) {
        const char* tab = static_cast<const char*>(std::memchr(start, '\t', static_cast<size_t>(end - start)));
        const char* field_end = tab == nullptr ? end : tab;
        // Fields past the room are counted but not stored, so a book line with an eighth field is
        // refused by its count rather than cut to seven.
        if (count < most_fields) fields[count] = {start, static_cast<size_t>(field_end - start)};
        ++count;
        // A line without a tab is one field and a trailing tab adds an empty one, so the count is
        // at least 1 and fields[0] is always set.
        if (tab == nullptr) return count;
        start = tab + 1;
    }
}

bool read_search(const Span* fields, size_t count, StateRecords& records)
{
    Searches& searches = records.searches;
    if (count != 2 || searches.count == max_searches) return false;
    // Filled in place in the first unused slot; the count goes up only once the text is accepted,
    // so a refused line adds no entry.
    StateText& text = searches.texts[searches.count];
    if (!unescape(fields[1], max_search_length, text) || text.length == 0) return false;
    for (size_t i = 0; i < text.length; ++i)
        if (static_cast<uint8_t>(text.bytes[i]) < 0x20) return false;
    ++searches.count;
    return true;
}

bool read_book(const Span* fields, size_t count, StateRecords& records)
{
    if (count != 7 || records.book_count == max_books) return false;
    BookRecord& book = records.books[records.book_count];
    uint32_t top, offset, saved_top, saved_offset;
    // The limits 65535 and 255 are what make the narrowing casts below lossless. A top line of 0
    // is refused, but a saved top line of 0 is accepted.
    if (!checksum(fields[1], book.crc) || !unescape(fields[2], max_title_length, book.title) ||
        !number(fields[3], 65535, top) || top == 0 || !number(fields[4], 255, offset) ||
        !number(fields[5], 65535, saved_top) || !number(fields[6], 255, saved_offset))
        return false;
    book.place = {static_cast<uint16_t>(top), static_cast<uint8_t>(offset), static_cast<uint16_t>(saved_top),
                  static_cast<uint8_t>(saved_offset)};
    ++records.book_count;
    return true;
}

bool read_record(Span line, StateRecords& records)
{
    Span fields[most_fields];
    const size_t count = split_fields(line, fields);
    if (is(fields[0], "search")) return read_search(fields, count, records);
    if (is(fields[0], "book")) return read_book(fields, count, records);
    return false;
}

bool read_lines(const char* text, size_t length, StateRecords& records)
{
    // The final newline is required so that memchr in the loop finds a line end every time and
    // line_end is never null.
    if (length > max_state_bytes || length == 0 || text[length - 1] != '\n') return false;
    const char* const end = text + length;
    for (const char* at = text;;) {
        const char* line_end = static_cast<const char*>(std::memchr(at, '\n', static_cast<size_t>(end - at)));
        const Span line = {at, static_cast<size_t>(line_end - at)};
        const bool first = at == text;
        at = line_end + 1;
        if (first) {
            // The first line may not also be the last; the shortest text accepted is the first
            // line followed by "end".
            if (!is(line, first_line) || at == end) return false;
        } else if (at == end) {
            // Only the closing line shows that the text is complete. An "end" with more lines
            // after it goes to read_record, which refuses it.
            return is(line, last_line);
        } else if (!read_record(line, records)) {
            return false;
        }
    }
}

// Returns the place after the copied text, so calls can be nested; no terminating zero is written.
char* put(char* out, const char* text)
{
    const size_t n = std::strlen(text);
    std::memcpy(out, text, n);
    return out + n;
}

char* put_escaped(char* out, const StateText& text)
{
    static const char digits[] = "0123456789ABCDEF";
    for (size_t i = 0; i < text.length; ++i) {
        const auto byte = static_cast<uint8_t>(text.bytes[i]);
        if (needs_escape(byte)) {
            *out++ = '%';
            *out++ = digits[byte >> 4];
            *out++ = digits[byte & 15];
        } else {
            *out++ = text.bytes[i];
        }
    }
    return out;
}

// The item (none of items) put before the count there, the last of them
// dropped when they fill the room; the new count.
template <typename Item>
size_t put_first(Item* items, size_t count, size_t room, const Item& item)
{
    // With 200 items in a room of 200, 199 are kept and shifted, and the new count is 200. Room
    // must be at least 1, and item must lie outside items, because the shift happens before it is
    // copied.
    const size_t kept = count < room ? count : room - 1;
    std::memmove(items + 1, items, kept * sizeof items[0]);
    items[0] = item;
    return kept + 1;
}

} // namespace

StateText state_text(const char* bytes, size_t length)
{
    StateText text;
    // Clamped before the cast, so a longer length can't wrap around in uint8_t.
    text.length = static_cast<uint8_t>(length < max_search_length ? length : max_search_length);
    std::memcpy(text.bytes, bytes, text.length);
    return text;
}

bool same_text(const StateText& a, const StateText& b)
{
    return a.length == b.length && std::memcmp(a.bytes, b.bytes, a.length) == 0;
}

bool parse_state(const char* text, size_t length, StateRecords& records)
{
    records.searches.count = 0;
    records.book_count = 0;
    if (read_lines(text, length, records)) return true;
    // read_lines adds records as it goes, so those read before the bad line have to be dropped
    // again.
    records.searches.count = 0;
    records.book_count = 0;
    return false;
}

size_t format_state(const StateRecords& records, char* out)
{
    char* at = put(put(out, first_line), "\n");
    for (size_t i = 0; i < records.searches.count; ++i)
        at = put(put_escaped(put(at, "search\t"), records.searches.texts[i]), "\n");
    for (size_t i = 0; i < records.book_count; ++i) {
        const BookRecord& b = records.books[i];
        char crc[16];
        std::snprintf(crc, sizeof crc, "%08x\t", b.crc);
        at = put_escaped(put(put(at, "book\t"), crc), b.title);
        char numbers[64];
        std::snprintf(numbers, sizeof numbers, "\t%u\t%u\t%u\t%u\n", b.place.top_line, b.place.column_offset,
                      b.place.saved_top_line, b.place.saved_column_offset);
        at = put(at, numbers);
    }
    return static_cast<size_t>(put(put(at, last_line), "\n") - out);
}

void note_book(StateRecords& records, const BookRecord& book)
{
    const BookRecord newest = book;   // book may be one of the records
    size_t kept = 0;
    for (size_t i = 0; i < records.book_count; ++i) {
        const BookRecord& b = records.books[i];
        // Closes the gap left by an older record of the same book. kept never passes i, so no
        // record is overwritten before it is read.
        if (b.crc != newest.crc || !same_text(b.title, newest.title)) records.books[kept++] = b;
    }
    records.book_count = put_first(records.books, kept, max_books, newest);
}

void note_search(Searches& searches, const char* text, size_t length)
{
    if (length == 0) return;
    // Copied before the list is changed, so text may point into searches itself.
    const StateText newest = state_text(text, length);
    size_t kept = 0;
    for (size_t i = 0; i < searches.count; ++i) {
        const StateText& s = searches.texts[i];
        // A text longer than any kept is none of them.
        if (length > max_search_length || !same_text(s, newest)) searches.texts[kept++] = s;
    }
    searches.count = put_first(searches.texts, kept, max_searches, newest);
}

// The pointer leads into records and holds only until they are next changed or parsed again; copy
// what is needed first.
const BookRecord* find_book(const StateRecords& records, uint32_t crc, const StateText& title)
{
    for (size_t i = 0; i < records.book_count; ++i)
        if (records.books[i].crc == crc && same_text(records.books[i].title, title)) return &records.books[i];
    return nullptr;
}

} // namespace platform::state
