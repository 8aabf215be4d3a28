// The book image as the engine reads it: the header, the current text block,
// and the one set of rules by which the bytes of a line are walked. The page
// display, line_text and the sideways-scroll skip all walk lines through
// open_line and next_element.
//
// Engine code reaches the image only through these accessors, so that on DOS
// the blocks can live in far memory.
#pragma once
#include <cstdint>
#include "book/book_codes.h"
#include "book/book_header.h"
#include "common/pstring.h"
#include "platform/book.h"

// Points the engine at a header and its blocks and makes block 1 current.
void attach_book(const platform::BookParts& parts);

// The header (some fields change while the viewer runs).
BookHeader& book();

// Makes the block holding the line the current block; returns the line.
uint16_t select_block(uint16_t line);
// A byte of the current block.
uint8_t block_byte(uint16_t pos);
// After select_block: where the line's first byte lies in the current block.
uint16_t line_start(uint16_t line);

// One run of a picture line, and the position after it.
struct PictureRun {
    uint8_t attr;
    uint8_t ch;
    uint8_t count;
    uint16_t next;
};

// Reads the run at pos of the current block: (attribute, character, count)
// when with_attr, else (character, count) drawn in plain_attr. False when the
// line ends there, also in the middle of a run (a cut-short run is dropped).
bool decode_run(uint16_t pos, bool with_attr, uint8_t plain_attr, PictureRun& run);

enum LineKind : uint8_t {
    text_line,
    literal_line,          // phrase codes not expanded
    attr_picture_line,     // runs of (attribute, character, count)
    plain_picture_line,    // runs of (character, count) in the normal attribute
};

enum ElementKind : uint8_t {
    element_char,          // a character: byte, glyph (byte 12 shows as a blank)
    element_colour,        // a colour code: byte
    element_tab,           // eight blanks
    element_phrase,        // a phrase code: byte; phrase_of(byte) is its text
    element_hidden,        // the hidden character: byte
    element_run,           // a picture run: attr, glyph, count
};

struct Element {
    uint8_t kind;
    uint8_t byte;
    uint8_t glyph;
    uint8_t attr;
    uint8_t count;
    uint8_t width;         // display columns
};

struct LineCursor {
    uint16_t pos;          // the next byte in the current block
    uint8_t kind;          // LineKind
    uint8_t plain_attr;    // attribute of plain picture runs
};

inline bool is_picture(const LineCursor& cursor)
{
    return cursor.kind == attr_picture_line || cursor.kind == plain_picture_line;
}

// Selects the line's block and stands the cursor after the line's kind byte.
LineCursor open_line(uint16_t line, uint8_t plain_attr);
// Steps past what the display hides at the start of a text line: a leading
// "-C-", or a launch line's "[X" up to and including the first "]".
void skip_display_prefix(LineCursor& cursor);
// The next element of the line; false at the line's end.
bool next_element(LineCursor& cursor, Element& element);

// The line's plain text, cut at 255 characters; empty beyond line_count.
// Without keep_codes the colour codes are dropped.
String255 line_text(uint16_t line, bool keep_codes);

// What one byte of a text line adds to its line_text without codes: itself,
// a tab's blanks, a phrase's letters, nothing for a colour code.
String255 byte_text(uint8_t byte);

// The stored bytes of a text line from its start, read ahead a run of lines
// at a time into a near buffer: count bytes at bytes, which hold the line's
// end byte unless the line runs on past them. Count 0 for a picture or
// literal line, a block's last line, or one whose bytes are not at hand.
struct StoredLine {
    const uint8_t* bytes;
    uint16_t count;
};
StoredLine stored_text_line(uint16_t line);
