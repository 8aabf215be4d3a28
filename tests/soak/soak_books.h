// The books of the viewer soak, as book sources: the example book, a book
// of the largest size, one without sections, one with a text-form section
// menu, and one of picture lines.
#pragma once
#include <string>
#include <vector>

struct SoakBook {
    std::string name;
    std::string source;
};

std::vector<SoakBook> soak_book_sources();    // all but the largest
// 16800 lines in 56 sections; the width of its prose lines decides how
// many blocks it fills.
std::string largest_book_source(int width);

// Launch lines that the soak's books carry: programs that end at once, one
// that is found nowhere, with and without -P and -S.
extern const char* const soak_launch_lines[];
