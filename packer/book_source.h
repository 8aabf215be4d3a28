// The book source: a UTF-8 text of book lines, markup and directives (see
// docs/book-format.md), read into the header settings and the lines of the
// book in code page 437, not yet packed.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "platform/book/book_container.h"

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

// Reads a source text. Every problem found is added to errors (the source
// is read to its end); the result is sound only when errors stays empty.
BookSource read_book_source(const std::string& text, std::vector<SourceError>& errors);
