// A text line of the source: its markup (highlights, named codes, doubled
// braces), its characters in code page 437 and the rules for its start.
#include "book/book_codes.h"
#include "packer/source_reader.h"

namespace {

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
            if (is_word(name, m.name)) {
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

} // namespace

// A text line; every mistake on it is reported, up to the place where it
// grows longer than a line may be.
void read_text_line(Reader& r, const Chars& s)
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
