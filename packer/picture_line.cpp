// A picture line of the source: characters as cells, with the picture's
// colour or the colours switched within the line.
#include "packer/source_reader.h"

namespace {

bool has_colour_switch(const Chars& s)
{
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '{') continue;
        if (i + 1 >= s.size() || s[i + 1] != '{') return true;
        ++i;
    }
    return false;
}

// Reads the colour switch at s[i] == '{' into attr; returns the index after
// it (after the next '}', or the '{' alone, when it is wrong).
size_t read_colour(Reader& r, const Chars& s, size_t i, int& attr)
{
    const int given = attribute_at(s, i + 1);
    if (given >= 0 && i + 3 < s.size() && s[i + 3] == '}') {
        attr = given;
        return i + 4;
    }
    r.error(static_cast<int>(i) + 1, "a picture colour is written {1F}: two hex digits in braces "
                                     "(write {{ for a brace)");
    const size_t close = s.find('}', i);
    return close == Chars::npos ? i + 1 : close + 1;
}

} // namespace

// A picture line; every mistake on it is reported, a character without a
// colour once, up to the place where it grows longer than a line may be.
void read_picture_line(Reader& r, const Chars& s)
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
            i = read_colour(r, s, i, attr);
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
