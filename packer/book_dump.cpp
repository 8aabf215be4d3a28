#include "packer/book_dump.h"
#include <cstdio>
#include "book/book_image.h"
#include "book/phrase_table.h"
#include "common/text/cp437.h"
#include "common/text/hosted/utf8_string.h"

namespace {

std::string hex(unsigned value)
{
    char s[8];
    std::snprintf(s, sizeof s, "%02X", value);
    return s;
}

// A character as the screen shows it; braces doubled as in the source.
void put_glyph(std::string& out, uint8_t byte)
{
    if (byte == '{' || byte == '}') out += static_cast<char>(byte);
    append_utf8(out, cp437_unicode[byte]);
}

template <int N>
std::string quoted(const PString<N>& s)
{
    std::string out = "\"";
    for (int i = 0; i < s.length(); ++i) append_utf8(out, cp437_unicode[s[i]]);
    return out + "\"";
}

std::string field(const char* name, const std::string& value)
{
    std::string out = name;
    out.resize(22, ' ');
    return out + value + "\n";
}

std::string header_text(const BookHeader& h)
{
    static const char* outputs[] = {"none", "printing", "printing and files"};
    std::string out;
    out += field("title", quoted(h.status_title));
    out += field("colour scheme", std::to_string(h.colour_scheme));
    out += field("own colours", "status " + hex(h.status_attr) + "  text " + hex(h.text_attr) +
                                    "  highlights " + hex(h.highlight1_attr) + " " +
                                    hex(h.highlight2_attr) + " " + hex(h.highlight3_attr));
    out += field("menu", "style " + std::to_string(h.menu_style) + "  colours " + hex(h.menu_attr) +
                             " " + hex(h.menu_select_attr) + (h.text_menu ? "  text form, " : "  framed, ") +
                             std::to_string(h.text_menu_line_count) + " lines");
    out += field("left margin", std::to_string(h.left_margin));
    out += field("output", std::to_string(h.output_permission) +
                               (h.output_permission <= 2 ? std::string(" (") + outputs[h.output_permission] + ")" : ""));
    std::string hidden;
    put_glyph(hidden, h.hidden_char);
    out += field("hidden character", std::to_string(h.hidden_char) + " " + hidden);
    out += field("phrases packed", h.phrases_packed ? "yes" : "no");
    for (int i = 0; i < h.banner_line_count; ++i)
        out += field(("banner " + std::to_string(i + 1)).c_str(), quoted(h.banner_lines[i]));
    for (int i = 0; i < h.info_line_count; ++i)
        out += field(("info " + std::to_string(i + 1)).c_str(), quoted(h.info_lines[i]));
    return out;
}

// The end of the line that starts at pos of the current block, past its 13.
uint32_t line_end(uint16_t pos)
{
    while (block_byte(pos) != end_of_line) ++pos;
    return pos + 1u;
}

std::string blocks_text(const BookHeader& h)
{
    std::string out;
    uint32_t first = 1;
    for (int k = 0; k < h.block_count; ++k) {
        const bool last_block = k == h.block_count - 1;
        const uint32_t last = last_block ? h.line_count + h.text_menu_line_count : h.block_last_line[k];
        const uint32_t size = line_end(line_start(static_cast<uint16_t>(select_block(static_cast<uint16_t>(last)))));
        out += field(("block " + std::to_string(k + 1)).c_str(),
                     "lines " + std::to_string(first) + " to " + std::to_string(last) + ", " +
                         std::to_string(size) + " bytes");
        first = last + 1;
    }
    return out;
}

std::string sections_text(const BookHeader& h)
{
    std::string out;
    for (int i = 0; i < h.section_count; ++i)
        out += field(("section " + std::to_string(i + 1)).c_str(),
                     "line " + std::to_string(h.section_start_line[i]) + "  " + quoted(h.section_names[i]));
    return out;
}

void put_element(std::string& out, const Element& e, int& attr)
{
    switch (e.kind) {
    case element_run:
        if (e.attr != attr) out += std::string("{") + hex(e.attr) + "}";
        attr = e.attr;
        for (int i = 0; i < e.count; ++i) put_glyph(out, e.glyph);
        break;
    case element_colour: out += std::string("{") + std::to_string(e.byte) + "}"; break;
    case element_tab: out += "{tab}"; break;
    case element_hidden: out += "{hidden}"; break;
    case element_phrase:
        for (int i = 0; i < phrase_of(e.byte).length(); ++i) put_glyph(out, phrase_of(e.byte)[i]);
        break;
    default:
        if (e.byte == form_feed) out += "{ff}";
        else put_glyph(out, e.byte);
        break;
    }
}

const char* kind_name(const LineCursor& cursor, uint16_t line)
{
    static const char* names[] = {"text", "literal", "picture", "runs"};
    if (line > book().line_count) return "menu";
    if (cursor.kind != text_line && cursor.kind != literal_line) return names[cursor.kind];
    const uint8_t first = block_byte(cursor.pos);
    if (first == book().hidden_char && block_byte(cursor.pos + 1) == end_of_line) return "marker";
    if (first == '-' && block_byte(cursor.pos + 1) == 'C' && block_byte(cursor.pos + 2) == '-') return "screen";
    if (first == '[' && block_byte(cursor.pos + 1) == 'X') return "launch";
    return names[cursor.kind];
}

} // namespace

std::string dump_line(uint16_t line)
{
    LineCursor cursor = open_line(line, 0x07);
    char label[32];
    std::snprintf(label, sizeof label, "%6u %-8s| ", line, kind_name(cursor, line));
    std::string out = label;
    int attr = cursor.kind == plain_picture_line ? cursor.plain_attr : -1;   // no colours to show
    Element e;
    while (next_element(cursor, e)) put_element(out, e, attr);
    return out + "\n";
}

std::string dump_header(const platform::BookParts& parts)
{
    attach_book(parts);
    const BookHeader& h = book();
    return header_text(h) + blocks_text(h) + sections_text(h) +
           field("lines", std::to_string(h.line_count) + " (text menu lines follow, marked menu)");
}

std::string dump_book(const platform::BookParts& parts)
{
    std::string out = dump_header(parts);
    const uint32_t all = uint32_t{book().line_count} + book().text_menu_line_count;
    for (uint32_t n = 1; n <= all; ++n) out += dump_line(static_cast<uint16_t>(n));
    return out;
}
