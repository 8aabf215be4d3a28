// The directives of a book source: one table of their names, handlers and
// shared rules, and the handlers, which set the header or open and close
// the text menu, a section or a picture.
#include "packer/source_reader.h"

namespace {

constexpr int max_margin = 80;

struct Args {
    Chars text;   // the words after the directive's name and its blanks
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

void set_byte(Reader& r, const Args& a, int low, int high, uint8_t& field)
{
    int value;
    if (number(r, a, low, high, value)) field = static_cast<uint8_t>(value);
}

void title(Reader& r, const Args& a) { header_string(r, a, "the title", r.header().status_title); }

void scheme(Reader& r, const Args& a) { set_byte(r, a, 0, max_colour_scheme, r.header().colour_scheme); }

void menu_style(Reader& r, const Args& a) { set_byte(r, a, 0, 255, r.header().menu_style); }

void margin(Reader& r, const Args& a) { set_byte(r, a, 0, max_margin, r.header().left_margin); }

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
        if (!is_word(name, c.name)) continue;
        if (!once(r, "colour " + std::string(c.name))) return;
        const size_t value = a.text.find_first_not_of(U' ', blank);
        const int attr = value == Chars::npos ? -1 : attribute_at(a.text, value);
        if (attr < 0 || value + 2 != a.text.size())
            r.error(a.col + static_cast<int>(blank == Chars::npos ? a.text.size() : blank),
                    "a colour is two hex digits, background then foreground, such as 1F");
        else
            r.header().*c.field = static_cast<uint8_t>(attr);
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
    for (const OutputName& o : output_names)
        if (is_word(a.text, o.name)) {
            r.header().output_permission = o.permission;
            return;
        }
    r.error(a.col, "@output is none, print (printing allowed) or file (printing and files)");
}

void info(Reader& r, const Args& a)
{
    BookHeader& h = r.header();
    if (h.info_line_count == max_info_lines) {
        r.error(1, "a book has at most 10 info lines");
        return;
    }
    header_string(r, a, "an info line", h.info_lines[h.info_line_count++]);
}

void banner(Reader& r, const Args& a)
{
    BookHeader& h = r.header();
    if (h.banner_line_count == max_banner_lines) {
        r.error(1, "a book has at most 3 banner lines");
        return;
    }
    header_string(r, a, "a banner line", h.banner_lines[h.banner_line_count++]);
}

void section(Reader& r, const Args& a)
{
    BookHeader& h = r.header();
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
    r.header().text_menu = 1;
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
    bool once;           // may be given once in a source
    bool in_picture;     // allowed inside a picture
};
constexpr Directive directives[] = {
    {"title", title, true, false},           {"scheme", scheme, true, false},
    {"colour", colour, false, false},        {"menu-style", menu_style, true, false},
    {"margin", margin, true, false},         {"output", output, true, false},
    {"info", info, false, false},            {"banner", banner, false, false},
    {"section", section, false, false},      {"menu", menu, false, false},
    {"picture", picture, false, false},      {"end", end, false, true},
};

// The directive's words after its name, without the blanks around them.
Args arguments(const Chars& s, size_t name_end)
{
    const auto blank = [&s](size_t i) { return s[i] == ' ' || s[i] == '\t'; };
    size_t first = name_end, end = s.size();
    while (first < end && blank(first)) ++first;
    while (end > first && blank(end - 1)) --end;
    return {s.substr(first, end - first), static_cast<int>(first) + 1};
}

void run(Reader& r, const Directive& d, const Args& args)
{
    if (r.in_picture && !d.in_picture)
        r.error(1, std::string("@") + d.name + " cannot stand inside a picture");
    else if (!d.once || once(r, d.name))
        d.handle(r, args);
}

} // namespace

void read_directive(Reader& r, const Chars& s)
{
    if (s.size() >= 2 && s[1] == '#') return;   // a comment
    size_t name_end = 1;
    while (name_end < s.size() && s[name_end] != ' ' && s[name_end] != '\t') ++name_end;
    const Chars name = s.substr(1, name_end - 1);
    for (const Directive& d : directives)
        if (is_word(name, d.name)) {
            run(r, d, arguments(s, name_end));
            return;
        }
    std::string bytes;
    for (char32_t ch : name) bytes += utf8_of(ch);
    r.error(1, "unknown directive @" + bytes + " (write @@ for a line that starts with @)");
}
