#include "tests/soak/soak_books.h"
#include <fstream>
#include <iterator>

namespace {

const char* const words[] = {"the", "reader", "finds", "text", "in", "a", "book", "of", "many", "lines",
                             "and", "sections", "with", "highlighted", "words", "that", "stand", "out",
                             "on", "screen", "program", "page", "menu", "where", "every", "line", "is",
                             "kept", "once", "for", "searching", "printing", "zephyr", "Quixotic"};
constexpr int word_count = sizeof words / sizeof words[0];

// Words from a fixed sequence, to at least width characters.
std::string prose(unsigned& seed, int width)
{
    std::string text;
    while (static_cast<int>(text.size()) < width) {
        seed = seed * 1103515245u + 12345u;
        if (!text.empty()) text += ' ';
        text += words[(seed >> 16) % word_count];
    }
    return text;
}

// A line with something of everything a text line may hold, by number.
std::string varied_line(unsigned& seed, int n, int width)
{
    switch (n % 23) {
    case 3: return "{1:" + prose(seed, 10) + "} " + prose(seed, width - 14);
    case 7: return prose(seed, 12) + "\t{2:tabbed}\t" + prose(seed, width - 30);
    case 11: return "-C-" + prose(seed, width - 3);
    case 13: return soak_launch_lines[n % 5];
    case 17: return prose(seed, 8) + " {3:" + prose(seed, 6) + "}{ff}" + prose(seed, width - 16);
    case 19: return n % 2 ? prose(seed, 240) : "";
    default: return prose(seed, width);
    }
}

std::string read_all(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string without_sections()
{
    unsigned seed = 11;
    std::string s = "@title No sections at all\n@scheme 7\n@margin 5\n@info One info line\n";
    for (int n = 1; n <= 400; ++n) s += varied_line(seed, n, 40 + n % 50) + "\n";
    return s;
}

std::string with_text_menu()
{
    unsigned seed = 13;
    std::string s = "@title A text menu\n@output print\n@menu-style 7\n@menu\n@picture 17\n";
    for (int row = 1; row <= 50; ++row)
        s += (row % 10 == 1 ? "\u2500\u2500 row " + std::to_string(row) + " \u2500\u2500" : "  " + prose(seed, 20)) + "\n";
    s += "@end\n@end\n";
    for (int section = 1; section <= 20; ++section) {
        s += "@section Part " + std::to_string(section) + "\n";
        for (int n = 0; n < section * 3; ++n) s += varied_line(seed, n, 30) + "\n";
    }
    return s;
}

std::string of_pictures()
{
    std::string s = "@title Pictures\n@output none\n@section Only pictures\n";
    for (int p = 0; p < 40; ++p) {
        s += p % 2 ? "@picture\n" : "@picture 1F\n";
        for (int row = 0; row < 12; ++row) {
            // A plain picture's line holds colours only when it starts with one.
            const bool coloured = p % 2 == 0 || row % 3 == 0;
            std::string line = p % 2 && coloured ? "{2E}" : "";
            const int width = (p * 7 + row * 13) % 256;
            for (int col = 0; col < width; ++col) {
                static const char* const cells[] = {"\u2588", "\u2591", "\u263A", "\u2665", "x", " ", "{{",
                                                    "\u266A", "\u2190", "~", "\u00A0", "\u25BA"};
                if (col % 17 == 5 && coloured) line += "{4E}";
                line += cells[(col + row + p) % 12];
            }
            s += line + "\n";
        }
        s += "@end\n";
        if (p % 5 == 0) s += soak_launch_lines[p % 5] + std::string("\n");
    }
    return s;
}

} // namespace

const char* const soak_launch_lines[] = {
    "[X -P:true]Runs true and comes back at once",
    "[X:true]Runs true and asks for a key",
    "[X -S -P:true]Runs true without swapping",
    "[X:no-such-program-in-the-soak]Names a program found nowhere",
    "[X -p -s:false arguments that are passed on]Runs false",
};

// 56 sections of 299 lines each: with the marker before each section, 16800.
std::string largest_book_source(int width)
{
    unsigned seed = 7;
    std::string s = "@title The largest book of all\n@margin 1\n@menu-style 45\n@banner Fifty-six sections\n";
    s += "@info The largest book: 16800 lines in 7 blocks\n";
    for (int section = 1; section <= 56; ++section) {
        std::string name = "Section " + std::to_string(section) + " " + prose(seed, 30);
        s += "@section " + name.substr(0, 40) + "\n";
        for (int n = 1; n <= 299; ++n) {
            if (n == 150) {   // a picture line in every section
                s += "@picture 1E\n\u2554\u2550\u2550{4F}\u2665{1E}\u2550\u2550\u2557 picture\n@end\n";
                continue;
            }
            s += varied_line(seed, n + section, width) + "\n";
        }
    }
    return s;
}

std::vector<SoakBook> soak_book_sources()
{
    return {
        {"the example book", read_all(SOAK_EXAMPLES "/sample.book")},
        {"a book without sections", without_sections()},
        {"a book with a text-form menu", with_text_menu()},
        {"a book of pictures", of_pictures()},
    };
}
