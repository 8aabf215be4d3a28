// Reading a book source: directives, text lines with their markup, picture
// lines, the text-form menu and sections.
#include "packer/book_source.h"
#include <cerrno>
#include <cstdio>
#include <set>
#include "book/book_codes.h"
#include "common/text/cp437.h"
#include "common/text/hosted/utf8_string.h"
#include "common/text/utf8_cp437.h"

namespace {

constexpr int max_expanded = 255;
constexpr int max_margin = 80;
constexpr size_t max_menu_lines = 50;

// One source line as characters; the character at index i is in column i + 1.
using Chars = std::u32string;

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
    std::vector<SourceLine>& target() { return in_menu ? src.menu_lines : src.lines; }
};

std::string utf8_of(char32_t ch)
{
    std::string s;
    append_utf8(s, ch);
    return s;
}

std::string describe(char32_t ch)
{
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(ch));
    return ch < 0x20 || ch == 0x7F ? std::string("the control character ") + code
                                   : std::string("'") + utf8_of(ch) + "' (" + code + ")";
}

// Typographic characters that code page 437 lacks, written in its nearest
// form. The PC's glyphs for sharp s and micro serve for beta and mu.
struct StandIn {
    char32_t ch;
    const char* bytes;
};
constexpr StandIn stand_ins[] = {
    {U'\u201C', "\""}, {U'\u201D', "\""}, {U'\u201E', "\""}, {U'\u2018', "'"},
    {U'\u2019', "'"},  {U'\u201A', "'"},  {U'\u2013', "-"},  {U'\u2014', "--"},
    {U'\u2212', "-"},  {U'\u2026', "..."}, {U'\u03B2', "\xE1"}, {U'\u03BC', "\xE6"},
};

std::string unicode_of(const std::string& cp437)
{
    std::string s;
    for (char b : cp437) append_utf8(s, cp437_unicode[static_cast<uint8_t>(b)]);
    return s;
}

// A character as code page 437 bytes (a stand-in, with a warning the first
// time, for a typographic one), or an error at its column.
bool encode(Reader& r, char32_t ch, int col, std::string& bytes)
{
    uint8_t byte;
    if (ch >= 0x20 && ch != 0x7F && cp437_byte_of(ch, byte)) {
        bytes.assign(1, static_cast<char>(byte));
        return true;
    }
    for (const StandIn& s : stand_ins) {
        if (s.ch != ch) continue;
        bytes = s.bytes;
        if (r.stood_in.insert(ch).second)
            r.warning(col, describe(ch) + " has no code page 437 form: written as '" + unicode_of(bytes) +
                               "' here and wherever it appears");
        return true;
    }
    r.error(col, describe(ch) + " has no code page 437 form");
    return false;
}

bool is_hex(char32_t ch)
{
    return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F') || (ch >= 'a' && ch <= 'f');
}

int hex_value(char32_t ch) { return ch <= '9' ? ch - '0' : (ch | 0x20) - 'a' + 10; }

// Two hex digits at i, as an attribute byte; -1 when they are not.
int attribute_at(const Chars& s, size_t i)
{
    if (i + 1 >= s.size() || !is_hex(s[i]) || !is_hex(s[i + 1])) return -1;
    return hex_value(s[i]) * 16 + hex_value(s[i + 1]);
}

// --- text lines ---------------------------------------------------------

// The bytes that have a meaning of their own inside a text line.
bool is_text_code(uint8_t b)
{
    return is_colour_code(b) || b == tab_code || b == form_feed || b == end_of_line;
}

struct Markup {
    const char* name;
    uint8_t byte;
};
constexpr Markup named_codes[] = {{"tab", tab_code}, {"ff", form_feed}};

// Reads the markup at s[i] == '{'; appends its byte and returns the index
// after it (after the '{' alone, or the unknown name, when it is wrong).
size_t read_brace(Reader& r, const Chars& s, size_t i, int& open, int& open_col, std::string& out)
{
    const int col = static_cast<int>(i) + 1;
    if (i + 1 < s.size() && s[i + 1] == '{') {
        out += '{';
        return i + 2;
    }
    if (i + 2 < s.size() && s[i + 1] >= '1' && s[i + 1] <= '3' && s[i + 2] == ':') {
        if (open != 0) {
            r.error(col, "a highlight cannot start inside another");
            return i + 3;
        }
        open = static_cast<int>(s[i + 1] - '0');
        open_col = col;
        out += static_cast<char>(highlight_on[open]);
        return i + 3;
    }
    const size_t close = s.find('}', i);
    if (close != Chars::npos) {
        const Chars name = s.substr(i + 1, close - i - 1);
        for (const Markup& m : named_codes)
            if (name == Chars(m.name, m.name + std::char_traits<char>::length(m.name))) {
                out += static_cast<char>(m.byte);
                return close + 1;
            }
    }
    r.error(col, "unknown markup after '{' (write {{ for a brace)");
    return close == Chars::npos ? i + 1 : close + 1;
}

// Reads the markup at s[i] == '}'.
size_t read_close(Reader& r, const Chars& s, size_t i, int& open, std::string& out)
{
    if (i + 1 < s.size() && s[i + 1] == '}') {
        out += '}';
        return i + 2;
    }
    if (open == 0) {
        r.error(static_cast<int>(i) + 1, "'}' closes no highlight (write }} for a brace)");
        return i + 1;
    }
    out += static_cast<char>(highlight_off[open]);
    open = 0;
    return i + 1;
}

// How many leading bytes of a launch line stay as they stand: up to and
// including the "]" after the ":"; 0 when the line lacks them.
size_t launch_command_length(const std::string& text)
{
    const size_t colon = text.find(':', 2);
    if (colon == std::string::npos || colon + 1 >= text.size()) return 0;
    const size_t bracket = text.find(']', colon + 2);
    return bracket == std::string::npos ? 0 : bracket + 1;
}

bool has_code(const std::string& text, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (is_text_code(static_cast<uint8_t>(text[i]))) return true;
    return false;
}

// One character of a text line as its bytes; an error for one that cannot
// stand there.
void text_char(Reader& r, char32_t ch, int col, std::string& out)
{
    std::string bytes;
    if (!encode(r, ch, col, bytes)) return;
    const auto byte = static_cast<uint8_t>(bytes[0]);
    if (bytes.size() == 1 && is_text_code(byte)) {
        r.error(col, std::string("'") + utf8_of(ch) + "' (code " + std::to_string(byte) +
                         ") has a meaning of its own in a text line; show it in a picture");
        return;
    }
    out += bytes;
}

// The rules for a whole text line: its first character, a launch command.
void check_text_line(Reader& r, SourceLine& line)
{
    const std::string& out = line.text;
    if (!out.empty() && out[0] == 27) {
        r.error(1, "a text line cannot begin with '\u2190' (code 27 marks a picture line); "
                   "show it in a picture");
    } else if (out.compare(0, 3, "-C-") == 0) {
        line.kept = 3;
    } else if (out.compare(0, 2, "[X") == 0) {
        line.kept = launch_command_length(out);
        if (line.kept == 0)
            r.error(1, "a launch line needs a ':' and then a ']' after its command");
        else if (has_code(out, line.kept))
            r.error(1, "a launch command cannot hold a highlight, a tab or a form feed");
    }
}

// A text line; every mistake on it is reported, up to the place where it
// grows longer than a line may be.
void text_line(Reader& r, const Chars& s)
{
    SourceLine line;
    line.pos = r.pos(1);
    std::string& out = line.text;
    const size_t errors_before = r.report.errors.size();
    int open = 0, open_col = 0, expanded = 0;
    for (size_t i = 0; i < s.size();) {
        const char32_t ch = s[i];
        const int col = static_cast<int>(i) + 1;
        const size_t before = out.size();
        if (ch == '{') {
            i = read_brace(r, s, i, open, open_col, out);
        } else if (ch == '}') {
            i = read_close(r, s, i, open, out);
        } else if (ch == '\t' || ch == '\f') {
            out += static_cast<char>(ch == '\t' ? 9 : 12);
            ++i;
        } else {
            text_char(r, ch, col, out);
            ++i;
        }
        for (size_t k = before; k < out.size(); ++k) expanded += out[k] == 9 ? 8 : 1;
        if (expanded > max_expanded) {
            r.error(col, "the line is longer than 255 characters when expanded");
            break;
        }
    }
    if (open != 0 && expanded <= max_expanded) r.error(open_col, "the highlight is not closed on its line");
    if (out.empty() && !r.in_menu && r.src.lines.empty()) return;   // blank lines before the book
    if (r.report.errors.size() == errors_before) check_text_line(r, line);
    r.target().push_back(line);
}

// --- picture lines ------------------------------------------------------

bool has_colour_switch(const Chars& s)
{
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '{') continue;
        if (i + 1 >= s.size() || s[i + 1] != '{') return true;
        ++i;
    }
    return false;
}

// A picture line; every mistake on it is reported, a character without a
// colour once, up to the place where it grows longer than a line may be.
void picture_line(Reader& r, const Chars& s)
{
    SourceLine line;
    line.pos = r.pos(1);
    line.kind = SourceLineKind::picture;
    line.with_attr = r.picture_attr >= 0 || has_colour_switch(s);
    int attr = r.picture_attr;
    bool colourless = false;
    for (size_t i = 0; i < s.size();) {
        const int col = static_cast<int>(i) + 1;
        const char32_t ch = s[i];
        const bool doubled = i + 1 < s.size() && s[i + 1] == ch;
        if (ch == '{' && !doubled) {
            const int given = attribute_at(s, i + 1);
            if (given < 0 || i + 3 >= s.size() || s[i + 3] != '}') {
                r.error(col, "a picture colour is written {1F}: two hex digits in braces "
                             "(write {{ for a brace)");
                const size_t close = s.find('}', i);
                i = close == Chars::npos ? i + 1 : close + 1;
                continue;
            }
            attr = given;
            i += 4;
            continue;
        }
        if (ch == '}' && !doubled) {
            r.error(col, "a '}' in a picture is written }}");
            ++i;
            continue;
        }
        i += (ch == '{' || ch == '}') ? 2 : 1;
        std::string bytes;
        if (!encode(r, ch, col, bytes)) continue;
        if (line.with_attr && attr < 0 && !colourless) {
            r.error(col, "this character has no colour: give the picture one (@picture 1F) "
                         "or start the line with one ({1F})");
            colourless = true;
        }
        for (char b : bytes) line.cells.push_back({static_cast<uint8_t>(attr < 0 ? 0 : attr), static_cast<uint8_t>(b)});
        if (line.cells.size() > max_expanded) {
            r.error(col, "the line is longer than 255 characters");
            break;
        }
    }
    r.target().push_back(line);
}

// --- directives ---------------------------------------------------------

struct Args {
    Chars text;   // the words after the directive, outer blanks removed
    int col;      // column of its first character
};

// A header string: code page 437, at most capacity characters.
template <int N>
void header_string(Reader& r, const Args& a, const char* what, PString<N>& field)
{
    std::string bytes, one;
    for (size_t i = 0; i < a.text.size(); ++i) {
        const int col = a.col + static_cast<int>(i);
        if (!encode(r, a.text[i], col, one)) continue;
        if (bytes.size() + one.size() > N) {
            r.error(col, std::string(what) + " is longer than " + std::to_string(N) + " characters");
            break;
        }
        bytes += one;
    }
    field.assign(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
}

bool number(Reader& r, const Args& a, int low, int high, int& value)
{
    value = 0;
    bool ok = !a.text.empty() && a.text.size() <= 5;
    for (char32_t ch : a.text) {
        ok = ok && ch >= '0' && ch <= '9';
        if (ok) value = value * 10 + static_cast<int>(ch - '0');
    }
    if (ok && value >= low && value <= high) return true;
    r.error(a.col, "a number from " + std::to_string(low) + " to " + std::to_string(high) + " is needed");
    return false;
}

bool once(Reader& r, const std::string& key)
{
    if (r.given.insert(key).second) return true;
    r.error(1, "@" + key + " is given twice");
    return false;
}

BookHeader& header(Reader& r) { return *r.src.book.header; }

void set_byte(Reader& r, const Args& a, int low, int high, uint8_t& field)
{
    int value;
    if (number(r, a, low, high, value)) field = static_cast<uint8_t>(value);
}

void title(Reader& r, const Args& a)
{
    if (once(r, "title")) header_string(r, a, "the title", header(r).status_title);
}

void scheme(Reader& r, const Args& a)
{
    if (once(r, "scheme")) set_byte(r, a, 0, max_colour_scheme, header(r).colour_scheme);
}

void menu_style(Reader& r, const Args& a)
{
    if (once(r, "menu-style")) set_byte(r, a, 0, 255, header(r).menu_style);
}

void margin(Reader& r, const Args& a)
{
    if (once(r, "margin")) set_byte(r, a, 0, max_margin, header(r).left_margin);
}

struct ColourName {
    const char* name;
    uint8_t BookHeader::*field;
};
const ColourName colour_names[] = {
    {"status", &BookHeader::status_attr},         {"text", &BookHeader::text_attr},
    {"highlight1", &BookHeader::highlight1_attr}, {"highlight2", &BookHeader::highlight2_attr},
    {"highlight3", &BookHeader::highlight3_attr}, {"menu", &BookHeader::menu_attr},
    {"menu-select", &BookHeader::menu_select_attr},
};

void colour(Reader& r, const Args& a)
{
    const size_t blank = a.text.find(' ');
    const Chars name = a.text.substr(0, blank);
    for (const ColourName& c : colour_names) {
        if (name != Chars(c.name, c.name + std::char_traits<char>::length(c.name))) continue;
        if (!once(r, "colour " + std::string(c.name))) return;
        const size_t value = a.text.find_first_not_of(U' ', blank);
        const int attr = value == Chars::npos ? -1 : attribute_at(a.text, value);
        if (attr < 0 || value + 2 != a.text.size())
            r.error(a.col + static_cast<int>(blank == Chars::npos ? a.text.size() : blank),
                    "a colour is two hex digits, background then foreground, such as 1F");
        else
            header(r).*c.field = static_cast<uint8_t>(attr);
        return;
    }
    r.error(a.col, "the colours are status, text, highlight1, highlight2, highlight3, menu "
                   "and menu-select");
}

struct OutputName {
    const char* name;
    uint8_t permission;
};
constexpr OutputName output_names[] = {{"none", 0}, {"print", 1}, {"file", 2}};

void output(Reader& r, const Args& a)
{
    if (!once(r, "output")) return;
    for (const OutputName& o : output_names)
        if (a.text == Chars(o.name, o.name + std::char_traits<char>::length(o.name))) {
            header(r).output_permission = o.permission;
            return;
        }
    r.error(a.col, "@output is none, print (printing allowed) or file (printing and files)");
}

void info(Reader& r, const Args& a)
{
    BookHeader& h = header(r);
    if (h.info_line_count == max_info_lines) {
        r.error(1, "a book has at most 10 info lines");
        return;
    }
    header_string(r, a, "an info line", h.info_lines[h.info_line_count++]);
}

void banner(Reader& r, const Args& a)
{
    BookHeader& h = header(r);
    if (h.banner_line_count == max_banner_lines) {
        r.error(1, "a book has at most 3 banner lines");
        return;
    }
    header_string(r, a, "a banner line", h.banner_lines[h.banner_line_count++]);
}

void section(Reader& r, const Args& a)
{
    BookHeader& h = header(r);
    if (r.in_menu) {
        r.error(1, "a section cannot start inside the text menu");
        return;
    }
    if (h.section_count == max_sections) {
        r.error(1, "a book has at most 56 sections");
        return;
    }
    if (a.text.empty()) {
        r.error(1, "a section needs a name");
        return;
    }
    header_string(r, a, "a section name", h.section_names[h.section_count++]);
    h.section_start_count = h.section_count;
    SourceLine marker;
    marker.pos = r.pos(1);
    marker.kind = SourceLineKind::marker;
    r.src.lines.push_back(marker);
    r.src.section_first.push_back(r.src.lines.size());
    r.src.section_pos.push_back(r.pos(1));
}

void menu(Reader& r, const Args&)
{
    if (r.menu_seen) {
        r.error(1, "a book has one text menu");
        return;
    }
    r.in_menu = r.menu_seen = true;
    r.menu_pos = r.pos(1);
    header(r).text_menu = 1;
}

void picture(Reader& r, const Args& a)
{
    if (r.in_picture) {
        r.error(1, "a picture cannot start inside another");
        return;
    }
    r.picture_attr = a.text.empty() ? -1 : attribute_at(a.text, 0);
    if (!a.text.empty() && (r.picture_attr < 0 || a.text.size() != 2)) {
        r.error(a.col, "a picture's colour is two hex digits, such as 1F");
        r.picture_attr = -1;
    }
    r.in_picture = true;
    r.picture_pos = r.pos(1);
}

void end(Reader& r, const Args&)
{
    if (r.in_picture) r.in_picture = false;
    else if (r.in_menu) r.in_menu = false;
    else r.error(1, "@end closes no @picture or @menu");
}

struct Directive {
    const char* name;
    void (*handle)(Reader&, const Args&);
    bool in_picture;     // allowed inside a picture
};
constexpr Directive directives[] = {
    {"title", title, false},   {"scheme", scheme, false},   {"colour", colour, false},
    {"menu-style", menu_style, false}, {"margin", margin, false}, {"output", output, false},
    {"info", info, false},     {"banner", banner, false},   {"section", section, false},
    {"menu", menu, false},     {"picture", picture, false}, {"end", end, true},
};

void directive(Reader& r, const Chars& s)
{
    if (s.size() >= 2 && s[1] == '#') return;   // a comment
    size_t word_end = 1;
    while (word_end < s.size() && s[word_end] != ' ' && s[word_end] != '\t') ++word_end;
    const Chars word = s.substr(1, word_end - 1);
    size_t first = word_end;
    while (first < s.size() && (s[first] == ' ' || s[first] == '\t')) ++first;
    const Args args{s.substr(first), static_cast<int>(first) + 1};
    for (const Directive& d : directives) {
        if (word != Chars(d.name, d.name + std::char_traits<char>::length(d.name))) continue;
        if (r.in_picture && !d.in_picture)
            r.error(1, std::string("@") + d.name + " cannot stand inside a picture");
        else
            d.handle(r, args);
        return;
    }
    std::string name;
    for (char32_t ch : word) append_utf8(name, ch);
    r.error(1, "unknown directive @" + name + " (write @@ for a line that starts with @)");
}

// --- lines --------------------------------------------------------------

// The characters of one source line; bytes that are not UTF-8 are reported
// (a run of them once) and left out.
void decode_line(Reader& r, const std::string& bytes, Chars& s)
{
    s.clear();
    bool in_bad_run = false;
    for (size_t pos = 0; pos < bytes.size();) {
        char32_t ch;
        if (!next_utf8(bytes, pos, ch)) {
            if (!in_bad_run) r.error(static_cast<int>(s.size()) + 1, "the source is not valid UTF-8 here");
            in_bad_run = true;
            continue;
        }
        in_bad_run = false;
        if (ch == 0xFEFF && r.line == 1 && s.empty()) continue;   // byte order mark
        s += ch;
    }
}

void source_line(Reader& r, Chars& s)
{
    if (!s.empty() && s[0] == '@') {
        if (s.size() < 2 || s[1] != '@') {
            directive(r, s);
            return;
        }
        s.erase(0, 1);   // "@@" stands for "@"
        r.shift = 1;
    }
    if (r.in_picture) {
        picture_line(r, s);
        return;
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
    text_line(r, s);
}

// The section menu's room for a name: with 17 to 32 sections two columns
// hold up to 38 characters between the frame's sides; with 33 or more the
// menu cuts names to 22.
void check_section_widths(Reader& r)
{
    const BookHeader& h = header(r);
    const int n = h.section_count;
    if (n < 17) return;
    const int room = n <= 32 ? 38 : 22;
    for (int i = 0; i < n; ++i) {
        const int length = h.section_names[i].len;
        if (length <= room) continue;
        const std::string what = "the section name has " + std::to_string(length) + " characters; with " +
                                 std::to_string(n) + " sections the section menu ";
        r.report.warnings.push_back(
            {r.src.section_pos[i], what + (n <= 32 ? "has room for 38, and the name runs over its frame"
                                                   : "cuts names to 22 characters")});
    }
}

void check_end(Reader& r)
{
    auto& errors = r.report.errors;
    const auto unclosed = [&](SourcePos at, const char* what) {
        errors.push_back({at, std::string(what) + " is not closed by @end"});
    };
    if (r.in_picture) unclosed(r.picture_pos, "@picture");
    if (r.in_menu) unclosed(r.menu_pos, "@menu");
    if (r.src.menu_lines.size() > max_menu_lines)
        errors.push_back({r.src.menu_lines[max_menu_lines].pos,
                          "the text menu has more than 50 lines (a screen holds 50)"});
    if (r.src.lines.empty()) errors.push_back({r.src.end, "the book has no lines"});
    for (size_t i = 0; i < r.src.section_first.size(); ++i)
        if (r.src.section_first[i] >= r.src.lines.size())
            errors.push_back({r.src.section_pos[i], "the section has no lines"});
    check_section_widths(r);
}

// After each source line, the limits that end the reading: the lines a book
// holds, and the number of errors worth reading.
void check_limits(Reader& r)
{
    const size_t lines = r.src.lines.size(), all = lines + r.src.menu_lines.size();
    auto& errors = r.report.errors;
    if (lines > max_lines) {
        errors.push_back({r.src.lines[max_lines].pos,
                          "the book has more than 16800 lines (a marker line before each section counts)"});
        r.stopped = true;
    } else if (all > max_lines) {
        errors.push_back({r.src.menu_lines[max_lines - lines].pos,
                          "the book and its text menu have more than 16800 lines"});
        r.stopped = true;
    } else if (errors.size() >= max_errors) {
        errors.push_back({r.pos(1), "more than " + std::to_string(max_errors) + " errors: reading stops here"});
        r.stopped = true;
    }
}

// A line longer than any sound one ends the reading; the column is the
// character at which it passed the limit.
bool too_long(Reader& r, const std::string& bytes)
{
    if (bytes.size() <= max_source_line) return false;
    int col = 1;
    for (size_t i = 0; i < max_source_line; ++i) col += (static_cast<uint8_t>(bytes[i]) & 0xC0) != 0x80;
    r.report.errors.push_back(
        {{r.line + 1, col}, "the line is longer than " + std::to_string(max_source_line) + " bytes: reading stops here"});
    r.stopped = true;
    return true;
}

void take_line(Reader& r, std::string& bytes, Chars& chars)
{
    if (too_long(r, bytes)) return;
    if (!bytes.empty() && bytes.back() == '\r') bytes.pop_back();
    ++r.line;
    r.shift = 0;
    decode_line(r, bytes, chars);
    source_line(r, chars);
    check_limits(r);
}

} // namespace

BookSource read_book_source(const SourceRead& read, SourceReport& report)
{
    BookSource src;
    src.book = platform::empty_book();
    platform::default_header(*src.book.header);
    Reader r(src, report);
    Chars chars;
    std::string pending;
    std::vector<char> buffer(max_source_line);
    for (bool ended = false; !ended && !r.stopped;) {
        const long count = read(buffer.data(), buffer.size());
        if (count < 0) {
            report.read_error = errno != 0 ? errno : EIO;
            return src;
        }
        ended = count == 0;
        const char* start = buffer.data();
        const char* const stop = start + count;
        for (const char* p = start; p < stop && !r.stopped; ++p) {
            if (*p != '\n') continue;
            pending.append(start, p);
            take_line(r, pending, chars);
            pending.clear();
            start = p + 1;
        }
        if (r.stopped) break;
        pending.append(start, stop);
        if (too_long(r, pending) || !ended || pending.empty()) continue;
        take_line(r, pending, chars);   // the last line, without a line end
    }
    src.end = {r.line + 1, 1};
    if (!r.stopped) check_end(r);
    return src;
}
