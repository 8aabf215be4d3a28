// Reading the book image: line kinds, text bytes, phrase codes, picture runs,
// block selection, and the element walk the display uses.
#include <gtest/gtest.h>
#include <cctype>
#include <string>
#include <vector>
#include "book/phrase_table.h"
#include "tests/support/book_builder.h"
#include "book/book_image.h"

namespace {

std::string text_of(const String255& s)
{
    return std::string(reinterpret_cast<const char*>(s.chars), s.len);
}

std::string phrase_text(uint8_t code)
{
    return std::string(reinterpret_cast<const char*>(phrase_of(code).chars), phrase_of(code).len);
}

std::string bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values) s.push_back(static_cast<char>(v));
    return s;
}

struct TextCase {
    const char* what;
    std::vector<std::string> lines;
    bool packed;
    uint16_t line;
    bool keep_codes;
    std::string expected;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.what; }

std::string case_name(const ::testing::TestParamInfo<TextCase>& info)
{
    std::string name;
    for (const char* p = info.param.what; *p; ++p) name += std::isalnum(*p) ? *p : '_';
    return name;
}

class LineTextCases : public ::testing::TestWithParam<TextCase> {};

TEST_P(LineTextCases, GiveThePlainText)
{
    const TextCase& c = GetParam();
    TestBook spec;
    spec.lines = c.lines;
    spec.settings = [&](BookHeader& h) { h.phrases_packed = c.packed ? 1 : 0; };
    attach_test_book(spec);
    EXPECT_EQ(text_of(line_text(c.line, c.keep_codes)), c.expected) << c.what;
}

const TextCase text_cases[] = {
    TextCase{"a line past the last is empty", {"one", "two"}, true, 3, true, ""},
    TextCase{"a line of only its end byte is empty", {"one", ""}, true, 2, true, ""},
    TextCase{"a tab is eight blanks even inside a word", {"ab\tcd"}, true, 1, false,
             "ab        cd"},
    TextCase{"unpacked books keep bytes 127 to 254", {bytes({'x', 127, 200, 254})}, false, 1,
             false, bytes({'x', 127, 200, 254})},
    TextCase{"byte 255 is a character in a packed book", {bytes({'x', 255})}, true, 1, false,
             bytes({'x', 255})},
    TextCase{"a literal line keeps byte 200", {bytes({1, 'a', 200}), bytes({'a', 200})}, true,
             1, false, bytes({'a', 200})},
    TextCase{"the next line expands byte 200", {bytes({1, 'a', 200}), bytes({'a', 200})},
             true, 2, false, "a" + phrase_text(200)},
    TextCase{"byte 1 opens no literal line in an unpacked book", {bytes({1, 'a'})}, false, 1,
             false, bytes({1, 'a'})},
    TextCase{"colour codes dropped", {bytes({6, 65, 66, 5})}, true, 1, false, "AB"},
    TextCase{"colour codes kept", {bytes({6, 65, 66, 5})}, true, 1, true,
             bytes({6, 65, 66, 5})},
    TextCase{"hidden character, form feed and prefixes stay",
             {bytes({'-', 'C', '-', '[', 'X', ':', 'a', ']', 126, 12})}, true, 1, false,
             bytes({'-', 'C', '-', '[', 'X', ':', 'a', ']', 126, 12})},
    TextCase{"plain runs repeat their character", {bytes({0, 'a', 3, '-', 2})}, true, 1, false,
             "aaa--"},
    TextCase{"attribute runs drop the attribute", {bytes({27, 0x1E, 'b', 2, 0x70, 'c', 1})},
             true, 1, false, "bbc"},
    TextCase{"run characters below 32 read as blanks", {bytes({0, 3, 2, 'x', 1})}, true, 1,
             false, "  x"},
    TextCase{"a cut-short run is dropped", {bytes({27, 0x1E, 'b', 2, 0x70, 'c'})}, true, 1,
             false, "bb"},
    TextCase{"an escape cut short by the line's end ends the line",
             {bytes({0, 'a', 2, 'b', 0, 0}), "zz"}, true, 1, false, "aa"},
    TextCase{"the text is cut at 255 characters", {std::string(40, '\t')}, true, 1, false,
             std::string(255, ' ')},
};

INSTANTIATE_TEST_SUITE_P(BookImage, LineTextCases, ::testing::ValuesIn(text_cases), case_name);

TEST(BookImage, PictureValuesEscapeTheBytesThatEndOrMarkALine)
{
    // 0, 0, "3" is the value 13; 0, 65 is the value 0 followed by 65.
    TestBook spec;
    spec.lines = {bytes({27, 0x1E, 0, 0, '3', 2, 0, 65, 0, 0, '1', 0, 0, 'x', 0, 0, '5', 1})};
    attach_test_book(spec);
    LineCursor cursor = open_line(1, 0x07);
    PictureRun run;
    ASSERT_TRUE(decode_run(cursor.pos, true, 0x07, run));
    EXPECT_EQ(run.attr, 0x1E);
    EXPECT_EQ(run.ch, 13);
    EXPECT_EQ(run.count, 2);
    EXPECT_EQ(run.next - cursor.pos, 5);
    ASSERT_TRUE(decode_run(run.next, true, 0x07, run));
    EXPECT_EQ(run.attr, 0);
    EXPECT_EQ(run.ch, 65);
    EXPECT_EQ(run.count, 9);
    ASSERT_TRUE(decode_run(run.next, true, 0x07, run));
    EXPECT_EQ(run.attr, 0);     // any other third byte is 0
    EXPECT_EQ(run.ch, 27);
    EXPECT_EQ(run.count, 1);
    EXPECT_FALSE(decode_run(run.next, true, 0x07, run));
}

TEST(BookImage, PlainRunsTakeTheGivenAttribute)
{
    TestBook spec;
    spec.lines = {bytes({0, 'a', 3})};
    attach_test_book(spec);
    LineCursor cursor = open_line(1, 0x4F);
    Element e;
    ASSERT_TRUE(next_element(cursor, e));
    EXPECT_EQ(e.kind, element_run);
    EXPECT_EQ(e.attr, 0x4F);
    EXPECT_EQ(e.width, 3);
    EXPECT_FALSE(next_element(cursor, e));
}

TEST(BookImage, LinesFindTheirBlock)
{
    TestBook spec;
    for (int n = 1; n <= 5000; ++n) spec.lines.push_back("line " + std::to_string(n));
    spec.block_last_lines = {3000};
    attach_test_book(spec);
    EXPECT_EQ(text_of(line_text(3000, false)), "line 3000");
    EXPECT_EQ(text_of(line_text(3001, false)), "line 3001");
    EXPECT_EQ(line_start(select_block(3001)), 0);
    EXPECT_EQ(text_of(line_text(5000, false)), "line 5000");
    EXPECT_EQ(text_of(line_text(1, false)), "line 1");
}

TEST(BookImage, MenuLinesAfterTheLastLineAreReadByTheWalkerOnly)
{
    TestBook spec;
    spec.lines = {"text"};
    spec.menu_lines = {"menu"};
    attach_test_book(spec);
    EXPECT_EQ(text_of(line_text(2, true)), "");
    LineCursor cursor = open_line(2, 0x07);
    Element e;
    ASSERT_TRUE(next_element(cursor, e));
    EXPECT_EQ(e.byte, 'm');
}

struct Walked {
    int kind;
    int width;
    bool operator==(const Walked&) const = default;
};

std::vector<Walked> walk(uint16_t line, bool skip_prefix)
{
    std::vector<Walked> out;
    LineCursor cursor = open_line(line, 0x07);
    if (skip_prefix) skip_display_prefix(cursor);
    Element e;
    while (next_element(cursor, e)) out.push_back({e.kind, e.width});
    return out;
}

TEST(BookImage, ElementsHaveTheirKindsAndWidths)
{
    TestBook spec;
    spec.lines = {bytes({'a', 9, 6, 200, 5, 126, 12, 255})};
    attach_test_book(spec);
    const int phrase = phrase_of(200).length();
    EXPECT_EQ(walk(1, false), (std::vector<Walked>{{element_char, 1},
                                               {element_tab, 8},
                                               {element_colour, 0},
                                               {element_phrase, phrase},
                                               {element_colour, 0},
                                               {element_hidden, 0},
                                               {element_char, 1},
                                               {element_char, 1}}));
    LineCursor cursor = open_line(1, 0x07);
    Element e;
    for (int i = 0; i < 7; ++i) next_element(cursor, e);
    EXPECT_EQ(e.glyph, ' ');     // a form feed shows as a blank
    EXPECT_EQ(e.byte, 12);
}

TEST(BookImage, AHiddenCharacterThatIsAlsoAnotherCode)
{
    struct Case {
        uint8_t hidden;
        bool packed;
        Walked walked;
    } cases[] = {
        {200, true, {element_phrase, phrase_of(200).length()}},
        {200, false, {element_hidden, 0}},
        {12, true, {element_hidden, 0}},
        {9, true, {element_tab, 8}},
        {6, true, {element_colour, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.hidden));
        TestBook spec;
        spec.lines = {bytes({c.hidden})};
        spec.settings = [&c](BookHeader& h) {
            h.hidden_char = c.hidden;
            h.phrases_packed = c.packed ? 1 : 0;
        };
        attach_test_book(spec);
        EXPECT_EQ(walk(1, false), (std::vector<Walked>{c.walked}));
    }
}

TEST(BookImage, TheDisplayPrefixesAreSkipped)
{
    TestBook spec;
    spec.lines = {"-C-ab", "[X -P:edit a]b", "[Xno end", "-C", bytes({1, '-', 'C', '-', 'z'})};
    attach_test_book(spec);
    const Walked ch{element_char, 1};
    EXPECT_EQ(walk(1, true), (std::vector<Walked>{ch, ch}));
    EXPECT_EQ(walk(2, true), (std::vector<Walked>{ch}));
    EXPECT_EQ(walk(3, true), (std::vector<Walked>{}));
    EXPECT_EQ(walk(4, true), (std::vector<Walked>{ch, ch}));
    EXPECT_EQ(walk(5, true), (std::vector<Walked>{ch}));
}

} // namespace
