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
#include <algorithm>
#include <cstdio>

namespace platform::state {

namespace {

constexpr const char* first_line = "bookview state 1";
constexpr const char* last_line = "end";

bool needs_escape(uint8_t byte) { return byte < 0x20 || byte >= 0x7F || byte == '%'; }

std::string escaped(const std::string& text)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<uint8_t>(c);
        if (needs_escape(byte)) {
            out += '%';
            out += digits[byte >> 4];
            out += digits[byte & 15];
        } else {
            out += c;
        }
    }
    return out;
}

int hex_value(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool unescape(const std::string& field, std::string& text)
{
    text.clear();
    for (size_t i = 0; i < field.size(); ++i) {
        const auto byte = static_cast<uint8_t>(field[i]);
        if (byte != '%') {
            if (needs_escape(byte)) return false;
            text += field[i];
            continue;
        }
        if (i + 2 >= field.size()) return false;
        const int high = hex_value(field[i + 1]);
        const int low = hex_value(field[i + 2]);
        if (high < 0 || low < 0) return false;
        text += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

// A decimal number of one to five digits, at most limit.
bool number(const std::string& field, uint32_t limit, uint32_t& value)
{
    if (field.empty() || field.size() > 5) return false;
    value = 0;
    for (const char c : field) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<uint32_t>(c - '0');
    }
    return value <= limit;
}

bool checksum(const std::string& field, uint32_t& crc)
{
    if (field.size() != 8) return false;
    crc = 0;
    for (const char c : field) {
        if (hex_value(c) < 0 || (c >= 'A' && c <= 'F')) return false;
        crc = crc << 4 | static_cast<uint32_t>(hex_value(c));
    }
    return true;
}

std::vector<std::string> split(const std::string& line, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = line.find(separator, start);
        parts.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

bool read_search(const std::vector<std::string>& fields, StateRecords& records)
{
    std::string text;
    if (fields.size() != 2 || !unescape(fields[1], text)) return false;
    if (text.empty() || text.size() > max_search_length || records.searches.size() == max_searches) return false;
    for (const char c : text)
        if (static_cast<uint8_t>(c) < 0x20) return false;
    records.searches.push_back(text);
    return true;
}

bool read_book(const std::vector<std::string>& fields, StateRecords& records)
{
    BookRecord book{};
    uint32_t top, offset, saved_top, saved_offset;
    if (fields.size() != 7 || !checksum(fields[1], book.crc) || !unescape(fields[2], book.title) ||
        book.title.size() > max_title_length || !number(fields[3], 65535, top) || top == 0 ||
        !number(fields[4], 255, offset) || !number(fields[5], 65535, saved_top) ||
        !number(fields[6], 255, saved_offset) || records.books.size() == max_books)
        return false;
    book.place = {static_cast<uint16_t>(top), static_cast<uint8_t>(offset), static_cast<uint16_t>(saved_top),
                  static_cast<uint8_t>(saved_offset)};
    records.books.push_back(book);
    return true;
}

bool read_lines(const std::string& text, StateRecords& records)
{
    if (text.size() > max_state_bytes || text.empty() || text.back() != '\n') return false;
    const std::vector<std::string> lines = split(text.substr(0, text.size() - 1), '\n');
    if (lines.size() < 2 || lines.front() != first_line || lines.back() != last_line) return false;
    for (size_t i = 1; i + 1 < lines.size(); ++i) {
        const std::vector<std::string> fields = split(lines[i], '\t');
        const bool read = fields[0] == "search" ? read_search(fields, records)
                          : fields[0] == "book" ? read_book(fields, records)
                                                : false;
        if (!read) return false;
    }
    return true;
}

} // namespace

bool parse_state(const std::string& text, StateRecords& records)
{
    records = StateRecords{};
    if (read_lines(text, records)) return true;
    records = StateRecords{};
    return false;
}

std::string format_state(const StateRecords& records)
{
    std::string text = std::string(first_line) + "\n";
    for (const std::string& s : records.searches) text += "search\t" + escaped(s) + "\n";
    for (const BookRecord& b : records.books) {
        char numbers[64];
        std::snprintf(numbers, sizeof numbers, "%u\t%u\t%u\t%u", b.place.top_line, b.place.column_offset,
                      b.place.saved_top_line, b.place.saved_column_offset);
        char crc[9];
        std::snprintf(crc, sizeof crc, "%08x", b.crc);
        text += "book\t" + std::string(crc) + "\t" + escaped(b.title) + "\t" + numbers + "\n";
    }
    return text + last_line + "\n";
}

void note_book(StateRecords& records, const BookRecord& book)
{
    std::erase_if(records.books,
                  [&](const BookRecord& b) { return b.crc == book.crc && b.title == book.title; });
    records.books.insert(records.books.begin(), book);
    if (records.books.size() > max_books) records.books.resize(max_books);
}

void note_search(std::vector<std::string>& searches, const std::string& text)
{
    if (text.empty()) return;
    std::erase(searches, text);
    searches.insert(searches.begin(), text.substr(0, max_search_length));
    if (searches.size() > max_searches) searches.resize(max_searches);
}

const BookRecord* find_book(const StateRecords& records, uint32_t crc, const std::string& title)
{
    const auto found = std::find_if(records.books.begin(), records.books.end(),
                                    [&](const BookRecord& b) { return b.crc == crc && b.title == title; });
    return found == records.books.end() ? nullptr : &*found;
}

} // namespace platform::state
