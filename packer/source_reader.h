// The book source reader's state while it reads, and what its parts (the
// line loop, text lines, picture lines, directives, limits) share.
#pragma once
#include <set>
#include <string>
#include "book/book_header.h"
#include "packer/book_source.h"

// One source line as characters; the character at index i is in column i + 1.
using Chars = std::u32string;

// The longest line a book shows, in expanded characters or picture cells.
constexpr int max_expanded = 255;

struct Reader {
    Reader(BookSource& s, SourceReport& e) : src(s), report(e) {}
    BookSource& src;
    SourceReport& report;
    int line = 0;
    bool stopped = false;           // a limit was passed: nothing more is read
    bool in_menu = false;
    bool in_picture = false;
    int picture_attr = -1;          // the picture's own colour; -1 when none
    SourcePos menu_pos, picture_pos;
    bool menu_seen = false;
    std::set<std::string> given;    // directives that may be given once
    std::set<char32_t> stood_in;    // characters already warned about
    int shift = 0;                  // columns dropped from the line's start ("@@")

    void error(int col, const std::string& message)
    {
        report.errors.push_back({{line, col + shift}, message});
    }
    void warning(int col, const std::string& message)
    {
        report.warnings.push_back({{line, col + shift}, message});
    }
    SourcePos pos(int col) const { return {line, col}; }
    BookHeader& header() { return *src.book.header; }
    std::vector<SourceLine>& target() { return in_menu ? src.menu_lines : src.lines; }
};

// Characters as code page 437 (source_encoding.cpp): a character's bytes,
// or an error at its column; two hex digits at i as an attribute, -1 when
// they are not; whether s is the ASCII word.
std::string utf8_of(char32_t ch);
bool encode(Reader& r, char32_t ch, int col, std::string& bytes);
int attribute_at(const Chars& s, size_t i);
bool is_word(const Chars& s, const char* word);

// The kinds of source line (text_line.cpp, picture_line.cpp,
// source_directives.cpp).
void read_text_line(Reader& r, const Chars& s);
void read_picture_line(Reader& r, const Chars& s);
void read_directive(Reader& r, const Chars& s);

// The limits (source_limits.cpp).
bool too_long(Reader& r, const std::string& bytes);
void check_limits(Reader& r);
void check_end(Reader& r);
