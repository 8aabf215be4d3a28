// The book source: a UTF-8 text of book lines, markup and directives (see
// docs/book-format.md), read into the header settings and the lines of the
// book in code page 437, not yet packed.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include "book/hosted/book_container.h"

struct SourcePos {
    int line = 0;
    int col = 0;
};

struct SourceError {
    SourcePos pos;
    std::string message;
};

struct PictureCell {
    uint8_t attr;
    uint8_t ch;
};

enum class SourceLineKind { text, marker, picture };

struct SourceLine {
    SourcePos pos;
    SourceLineKind kind = SourceLineKind::text;
    // Text line: code page 437 bytes with colour codes, tabs and form feeds;
    // its first `kept` bytes (a "-C-" or a launch command) are stored as
    // they stand, never packed.
    std::string text;
    size_t kept = 0;
    // Picture line: one cell per column; with_attr for attribute runs.
    std::vector<PictureCell> cells;
    bool with_attr = false;
};

struct BookSource {
    platform::StoredBook book;           // header settings; no blocks yet
    std::vector<SourceLine> lines;       // the book's lines, section markers included
    std::vector<SourceLine> menu_lines;  // the text-form section menu's lines
    std::vector<size_t> section_first;   // index in lines of each section's first line
    std::vector<SourcePos> section_pos;
    SourcePos end;                       // just past the last source line
};

struct SourceReport {
    std::vector<SourceError> errors;     // the source is sound only when empty
    std::vector<SourceError> warnings;   // what was changed or will not show whole
    int read_error = 0;                  // the system's error number when reading failed
};

// The source text in pieces: reads up to size bytes into to and gives how
// many, 0 at the end, -1 when reading failed (errno says why).
using SourceRead = std::function<long(char* to, size_t size)>;

// Reads a source text as it comes, holding no more than the book's lines.
// Every problem found is added to the report's errors; reading stops at the
// first limit the source passes (a line of more than max_source_line bytes,
// more lines than a book holds, max_errors errors), else goes on to the end.
constexpr size_t max_source_line = 65536;
constexpr size_t max_errors = 100;
BookSource read_book_source(const SourceRead& read, SourceReport& report);
