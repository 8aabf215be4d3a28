// The book image: block selection, line kinds, picture runs and the element
// walker, and line_text on top of them.
#include "book/book_image.h"
#include "book/phrase_table.h"

namespace {

struct AttachedBook {
    BookHeader* header;
    platform::BlockRef blocks[max_blocks];
    platform::BlockRef current_block;
};

AttachedBook image;

// Stored bytes of a block, [from, to): the lines from first_line up to
// end_line (not included), whose starts ascend.
struct ReadAhead {
    uint16_t first_line;
    uint16_t end_line;     // 0 when empty
    uint16_t from;
    uint16_t to;
    uint8_t bytes[1024];
};

ReadAhead ahead;

// The colour codes as a set of byte values: a bit test for every character
// a page draws instead of a walk through the codes.
struct ByteSet {
    uint8_t bits[32];
    constexpr bool has(uint8_t b) const { return (bits[b >> 3] >> (b & 7)) & 1; }
};

constexpr ByteSet make_colour_codes()
{
    ByteSet set{};
    for (int b = 0; b < 256; ++b)
        if (is_colour_code(static_cast<uint8_t>(b))) set.bits[b >> 3] |= static_cast<uint8_t>(1 << (b & 7));
    return set;
}

constexpr ByteSet colour_codes = make_colour_codes();

[[gnu::always_inline]] inline uint8_t current_byte(uint16_t pos)
{
    return platform::block_read(image.current_block, pos);
}

// The value of an escaped picture run value's digit (book/book_codes.h).
uint8_t escaped_value(uint8_t digit)
{
    const int i = digit - picture_escape_digit;
    return (i >= 0 && i < 5) ? picture_escaped_values[i] : 0;
}

// One value of a run; false when the line ends first.
bool read_value(uint16_t& pos, uint8_t& value)
{
    const uint8_t b = current_byte(pos);
    if (b == end_of_line) return false;
    if (b == 0 && current_byte(pos + 1) == 0) {
        const uint8_t digit = current_byte(pos + 2);
        if (digit == end_of_line) return false;
        value = escaped_value(digit);
        pos += 3;
        return true;
    }
    value = b;
    pos += 1;
    return true;
}

bool is_literal(uint8_t first)
{
    return first == literal_marker && image.header->phrases_packed != 0;
}

bool next_run(LineCursor& cursor, Element& element)
{
    PictureRun run;
    if (!decode_run(cursor.pos, cursor.kind == attr_picture_line, cursor.plain_attr, run))
        return false;
    cursor.pos = run.next;
    element.kind = element_run;
    element.byte = run.ch;
    element.glyph = run.ch;
    element.attr = run.attr;
    element.count = run.count;
    element.width = run.count;
    return true;
}

// The kind and width of one byte of a text line (not the end byte). A
// hidden character that is also a tab, a colour code or a phrase code acts
// as that; one that is a form feed stays hidden.
[[gnu::always_inline]] inline void classify(uint8_t b, bool literal, Element& element)
{
    element.byte = b;
    element.glyph = b;
    element.width = 1;
    const BookHeader& h = *image.header;
    if (b == tab_code) {
        element.kind = element_tab;
        element.width = 8;
    } else if (colour_codes.has(b)) {
        element.kind = element_colour;
        element.width = 0;
    } else if (h.phrases_packed != 0 && !literal && is_phrase_code(b)) {
        element.kind = element_phrase;
        element.width = static_cast<uint8_t>(phrase_of(b).length());
    } else if (b == h.hidden_char) {
        element.kind = element_hidden;
        element.width = 0;
    } else if (b == form_feed) {
        element.kind = element_char;
        element.glyph = ' ';
    } else {
        element.kind = element_char;
    }
}

void append_repeated(String255& out, uint8_t ch, int count)
{
    for (int i = 0; i < count && out.push(ch); ++i) {}
}

void append_element(String255& out, const Element& element, bool keep_codes)
{
    switch (element.kind) {
    case element_run:
        append_repeated(out, element.glyph < 32 ? ' ' : element.glyph, element.count);
        break;
    case element_tab:
        append_repeated(out, ' ', 8);
        break;
    case element_phrase:
        out.append(phrase_of(element.byte));
        break;
    case element_colour:
        if (keep_codes) out.push(element.byte);
        break;
    default:
        out.push(element.byte);
        break;
    }
}

} // namespace

void attach_book(const platform::BookParts& parts)
{
    image.header = parts.header;
    for (int k = 0; k < max_blocks; ++k) image.blocks[k] = parts.blocks[k];
    image.current_block = image.blocks[0];
    ahead.end_line = 0;
}

BookHeader& book() { return *image.header; }

namespace {

int block_index(uint16_t line)
{
    const BookHeader& h = *image.header;
    int k = 0;
    while (k < h.block_count - 1 && h.block_last_line[k] < line) ++k;
    return k;
}

// Reads ahead from the line's start up to the start of the furthest later
// line of its block that fits (starts that do not ascend end the run);
// false when not even the line fits.
bool read_ahead(int k, uint16_t line)
{
    const BookHeader& h = *image.header;
    const uint16_t from = h.line_offset[line];
    uint16_t to = from;
    uint16_t end_line = line;      // the line starting at to
    for (uint32_t n = line + 1u; n <= h.block_last_line[k]; ++n) {
        const uint16_t start = h.line_offset[n];
        if (start <= to || static_cast<uint16_t>(start - from) > sizeof ahead.bytes) break;
        to = start;
        end_line = static_cast<uint16_t>(n);
    }
    if (to == from) return false;
    platform::block_copy(image.blocks[k], from, ahead.bytes, static_cast<uint16_t>(to - from));
    ahead.first_line = line;
    ahead.end_line = end_line;
    ahead.from = from;
    ahead.to = to;
    return true;
}

} // namespace

uint16_t select_block(uint16_t line)
{
    image.current_block = image.blocks[block_index(line)];
    return line;
}

StoredLine stored_text_line(uint16_t line)
{
    const bool at_hand = ahead.first_line <= line && line < ahead.end_line;
    if (!at_hand && !read_ahead(block_index(line), line)) return {nullptr, 0};
    const uint16_t pos = line_start(line);
    const uint8_t* bytes = ahead.bytes + (pos - ahead.from);
    const uint8_t first = bytes[0];
    if (first == attr_picture_marker || first == plain_picture_marker || is_literal(first)) return {nullptr, 0};
    return {bytes, static_cast<uint16_t>(ahead.to - pos)};
}

uint8_t block_byte(uint16_t pos) { return current_byte(pos); }

uint16_t line_start(uint16_t line) { return image.header->line_offset[line]; }

bool decode_run(uint16_t pos, bool with_attr, uint8_t plain_attr, PictureRun& run)
{
    run.attr = plain_attr;
    if (with_attr && !read_value(pos, run.attr)) return false;
    if (!read_value(pos, run.ch) || !read_value(pos, run.count)) return false;
    run.next = pos;
    return true;
}

LineCursor open_line(uint16_t line, uint8_t plain_attr)
{
    LineCursor cursor;
    cursor.pos = line_start(select_block(line));
    cursor.plain_attr = plain_attr;
    const uint8_t first = current_byte(cursor.pos);
    if (first == attr_picture_marker) cursor.kind = attr_picture_line;
    else if (first == plain_picture_marker) cursor.kind = plain_picture_line;
    else if (is_literal(first)) cursor.kind = literal_line;
    else cursor.kind = text_line;
    if (cursor.kind != text_line) ++cursor.pos;
    return cursor;
}

void skip_display_prefix(LineCursor& cursor)
{
    if (is_picture(cursor)) return;
    const uint16_t p = cursor.pos;
    if (current_byte(p) == '-' && current_byte(p + 1) == 'C' && current_byte(p + 2) == '-') {
        cursor.pos = p + 3;
    } else if (current_byte(p) == '[' && current_byte(p + 1) == 'X') {
        uint16_t q = p + 2;
        while (current_byte(q) != end_of_line && current_byte(q) != ']') ++q;
        cursor.pos = current_byte(q) == ']' ? q + 1 : q;
    }
}

bool next_element(LineCursor& cursor, Element& element)
{
    if (is_picture(cursor)) return next_run(cursor, element);
    const uint8_t b = current_byte(cursor.pos);
    if (b == end_of_line) return false;
    ++cursor.pos;
    classify(b, cursor.kind == literal_line, element);
    return true;
}

String255 byte_text(uint8_t byte)
{
    String255 out;
    out.clear();
    Element element;
    classify(byte, false, element);
    append_element(out, element, false);
    return out;
}

String255 line_text(uint16_t line, bool keep_codes)
{
    String255 out;
    out.clear();
    if (line > image.header->line_count) return out;
    LineCursor cursor = open_line(line, 0);
    Element element;
    while (out.length() < String255::capacity && next_element(cursor, element))
        append_element(out, element, keep_codes);
    return out;
}
