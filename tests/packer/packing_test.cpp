// What bookpack stores: each source line packs and decodes back to its text,
// pictures become runs, sections get their marker lines, lines fill blocks.
#include <gtest/gtest.h>
#include <cctype>
#include <string>
#include "book/phrase_table.h"
#include "packer/book_packer.h"
#include "packer/phrase_packing.h"
#include "book/book_image.h"

namespace {

std::string text_of(const String255& s) { return std::string(reinterpret_cast<const char*>(s.chars), s.len); }

// Packs the source, attaches the book and keeps it until the next call.
const BookHeader& pack_and_attach(const std::string& source)
{
    static PackResult packed;
    packed = pack_book(source);
    EXPECT_TRUE(packed.errors.empty()) << (packed.errors.empty() ? "" : packed.errors[0].message);
    attach_book(platform::parts_of(packed.book));
    return book();
}

std::string stored_bytes(uint16_t line)
{
    std::string out;
    for (uint16_t p = line_start(select_block(line)); block_byte(p) != end_of_line; ++p)
        out += static_cast<char>(block_byte(p));
    return out;
}

struct RoundTrip {
    const char* what;
    std::string source;      // one source line
    std::string text;        // line_text with codes kept
    std::string stored_start; // what the stored line starts with
};

void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.what; }

const RoundTrip round_trips[] = {
    {"English is packed", "The program will be provided with the following licence.",
     "The program will be provided with the following licence.", ""},
    {"the three highlights", "{1:one} {2:two} {3:three}", "\x06one\x05 \x10two\x11 \x03three\x04", ""},
    {"tabs both ways", "a\tb{tab}c", "a        b        c", "a\t"},
    {"a form feed", "{ff}", "\x0c", "\x0c"},
    {"doubled braces", "{{x}}", "{x}", ""},
    {"an at sign first", "@@at", "@at", "@"},
    {"trailing blanks go", "trailing   ", "trailing", ""},
    {"accented letters make a literal line", "Caf\u00e9 society", "Caf\x82 society", "\x01" "Caf\x82"},
    {"a smiley first makes a literal line", "\u263a smile", "\x01 smile", "\x01\x01"},
    {"box drawing", "\u250c\u2500\u2510", "\xda\xc4\xbf", "\x01\xda"},
    {"screen-only prefix stays unpacked", "-C-the screen only", "-C-the screen only", "-C-"},
    {"typographic quotes and dashes stand in",
     "\u201cquoted\u201d \u2013 it\u2019s \u2014 \u201eso\u201c \u2018x\u201a \u2212",
     "\"quoted\" - it's -- \"so\" 'x' -", ""},
    {"an ellipsis is three dots", "wait\u2026", "wait...", ""},
    {"beta and mu take the PC's sharp s and micro", "\u03b2 \u03bc", "\xe1 \xe6", "\x01"},
    {"a no-break space is the PC's 255", "a\u00a0b", "a\xff" "b", "a"},
    {"launch command stays unpacked", "[X -P -S:edit the notes.txt]the notes",
     "[X -P -S:edit the notes.txt]the notes", "[X -P -S:edit the notes.txt]"},
};

std::string case_name(const ::testing::TestParamInfo<RoundTrip>& info)
{
    std::string name;
    for (const char* p = info.param.what; *p; ++p) name += std::isalnum(*p) ? *p : '_';
    return name;
}

class RoundTrips : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(RoundTrips, DecodeToTheSourceText)
{
    const RoundTrip& c = GetParam();
    pack_and_attach("@title t\n" + c.source + "\n");
    EXPECT_EQ(text_of(line_text(1, true)), c.text);
    const std::string stored = stored_bytes(1);
    EXPECT_EQ(stored.substr(0, c.stored_start.size()), c.stored_start);
    EXPECT_LE(stored.size(), c.text.size() + 1);
}

INSTANTIATE_TEST_SUITE_P(Packer, RoundTrips, ::testing::ValuesIn(round_trips), case_name);

TEST(Packer, PacksEnglishIntoFewerBytes)
{
    pack_and_attach("The program will be provided with the following licence.\n");
    EXPECT_LT(stored_bytes(1).size(), 40u);
}

// Longest match first, the obvious way, for comparison.
size_t greedy_size(const std::string& text)
{
    size_t bytes = 0;
    for (size_t i = 0; i < text.size(); ++bytes) {
        size_t step = 1;
        for (const auto& p : phrase_table.entries)
            if (p.len > step && text.compare(i, p.len, reinterpret_cast<const char*>(p.chars), p.len) == 0)
                step = p.len;
        i += step;
    }
    return bytes;
}

TEST(Packer, FindsTheShortestFormWhereLongestFirstDoesNot)
{
    // "then " as "the" + "n" + " " takes three bytes; "th" + "en " two.
    for (const std::string text : {"then ", "ther ", "then there were others "}) {
        const std::string packed = pack_phrases(text);
        EXPECT_LT(packed.size(), greedy_size(text)) << text;
        pack_and_attach(text + "x\n");
        EXPECT_EQ(text_of(line_text(1, false)), text + "x");
    }
    EXPECT_EQ(pack_phrases("then ").size(), 2u);
}

struct PictureRunSeen {
    int attr, ch, count;
    bool operator==(const PictureRunSeen&) const = default;
};

std::vector<PictureRunSeen> runs_of(uint16_t line)
{
    std::vector<PictureRunSeen> out;
    LineCursor cursor = open_line(line, 0x07);
    Element e;
    while (next_element(cursor, e)) out.push_back({e.attr, e.glyph, e.count});
    return out;
}

TEST(Packer, PicturesBecomeRunsWithTheLineEndingValuesEscaped)
{
    pack_and_attach("@picture 1F\n"
                    "ab  \u25cb\u25d9\u266a\u2192\u2190{00}x{4E}" + std::string(255 - 10, '=') + "\n"
                    "@end\n"
                    "@picture\n"
                    "\u2591\u2591\u2591\n"
                    "@end\n");
    EXPECT_EQ(runs_of(1), (std::vector<PictureRunSeen>{{0x1F, 'a', 1}, {0x1F, 'b', 1}, {0x1F, ' ', 2},
                                            {0x1F, 9, 1}, {0x1F, 10, 1}, {0x1F, 13, 1},
                                            {0x1F, 26, 1}, {0x1F, 27, 1}, {0x00, 'x', 1},
                                            {0x4E, '=', 245}}));
    LineCursor cursor = open_line(2, 0x07);
    EXPECT_EQ(cursor.kind, plain_picture_line);
    EXPECT_EQ(runs_of(2), (std::vector<PictureRunSeen>{{0x07, 0xB0, 3}}));
}

TEST(Packer, SectionsStartAfterAMarkerLineOfTheHiddenCharacter)
{
    const BookHeader& h = pack_and_attach("intro\n@section One\na\n@section Two\nb\n");
    ASSERT_EQ(h.section_count, 2);
    EXPECT_EQ(h.section_start_count, 2);
    EXPECT_EQ(h.section_start_line[0], 3);
    EXPECT_EQ(h.section_start_line[1], 5);
    EXPECT_EQ(h.hidden_char, 126);
    EXPECT_EQ(text_of(line_text(2, true)), "~");
    EXPECT_EQ(text_of(line_text(4, true)), "~");
    EXPECT_EQ(text_of(line_text(5, true)), "b");
    EXPECT_EQ(h.line_count, 5);
}

TEST(Packer, ABookUsingTheTildeGetsAnotherHiddenCharacter)
{
    const BookHeader& h = pack_and_attach("@section One\n~/notes and \u221f\n");
    EXPECT_NE(h.hidden_char, '~');
    EXPECT_NE(h.hidden_char, 28);    // the first choice, used by the text
    EXPECT_EQ(text_of(line_text(1, true)), std::string(1, static_cast<char>(h.hidden_char)));
    EXPECT_EQ(text_of(line_text(2, true)), "~/notes and \x1c");
}

TEST(Packer, LinesFillBlocksAndTheLastLineStaysWithTheMenu)
{
    // 251 stored bytes a line: 257 lines fill a block. The menu lines would
    // start a new block, so the last book line goes with them.
    const std::string line = std::string(250, 'Q') + "\n";
    std::string source;
    for (int i = 0; i < 257; ++i) source += line;
    source += "@menu\nQQQQQQQQQQ\n@end\n";
    const BookHeader& h = pack_and_attach(source);
    ASSERT_EQ(h.block_count, 2);
    EXPECT_EQ(h.block_last_line[0], 256);
    EXPECT_EQ(h.block_last_line[1], 257);
    EXPECT_EQ(h.text_menu, 1);
    EXPECT_EQ(h.text_menu_line_count, 1);
    EXPECT_EQ(line_start(select_block(257)), 0);
    EXPECT_EQ(text_of(line_text(257, false)), std::string(250, 'Q'));
    EXPECT_EQ(stored_bytes(258), "QQQQQQQQQQ");
}

TEST(Packer, ABigBookSpreadsOverBlocksThatHoldAtMost64512Bytes)
{
    std::string source;
    for (int i = 1; i <= 9000; ++i) source += "Line " + std::to_string(i) + " of a rather long book of lines.\n";
    PackResult packed = pack_book(source);
    ASSERT_TRUE(packed.errors.empty());
    EXPECT_GT(packed.book.blocks.size(), 1u);
    for (const auto& block : packed.book.blocks) EXPECT_LE(block.size(), 64512u);
    attach_book(platform::parts_of(packed.book));
    for (uint16_t n : {1, 4000, 8999, 9000})
        EXPECT_EQ(text_of(line_text(n, false)), "Line " + std::to_string(n) + " of a rather long book of lines.");
}

TEST(Packer, DirectivesSetTheHeader)
{
    const BookHeader& h = pack_and_attach(
        "@title T\n@scheme 7\n@colour status 1E\n@colour text 17\n@colour highlight1 1A\n"
        "@colour highlight2 1B\n@colour highlight3 1C\n@colour menu 4F\n@colour menu-select 30\n"
        "@menu-style 25\n@margin 3\n@output print\n@info first\n@info\n@banner B\n"
        "\n\nx\n");
    EXPECT_EQ(h.status_title.len, 1);
    EXPECT_EQ(h.status_title[0], 'T');
    EXPECT_EQ(h.colour_scheme, 7);
    EXPECT_EQ(h.status_attr, 0x1E);
    EXPECT_EQ(h.text_attr, 0x17);
    EXPECT_EQ(h.highlight1_attr, 0x1A);
    EXPECT_EQ(h.highlight2_attr, 0x1B);
    EXPECT_EQ(h.highlight3_attr, 0x1C);
    EXPECT_EQ(h.menu_attr, 0x4F);
    EXPECT_EQ(h.menu_select_attr, 0x30);
    EXPECT_EQ(h.menu_style, 25);
    EXPECT_EQ(h.left_margin, 3);
    EXPECT_EQ(h.output_permission, 1);
    EXPECT_EQ(h.info_line_count, 2);
    EXPECT_EQ(h.info_lines[1].len, 0);
    EXPECT_EQ(h.banner_line_count, 1);
    EXPECT_EQ(h.phrases_packed, 1);
    EXPECT_EQ(h.text_menu, 0);
    EXPECT_EQ(h.line_count, 1);    // blank lines before the first line are dropped
}

// Blanks and tabs around a directive's words are not part of them.
TEST(Packer, DirectiveArgumentsLoseTheirOuterBlanks)
{
    const BookHeader& h = pack_and_attach("@title  T \t\n@scheme 7 \n@margin 3\t\n@info  first  \nx\n");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(h.status_title.chars), h.status_title.len), "T");
    EXPECT_EQ(h.colour_scheme, 7);
    EXPECT_EQ(h.left_margin, 3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(h.info_lines[0].chars), h.info_lines[0].len), "first");
}

TEST(Packer, WarnsOnceForEachCharacterItStandsIn)
{
    const PackResult packed = pack_book("\u201ca\u201d \u201cb\u201d \u2026\n\u201cc\u201d\n");
    EXPECT_TRUE(packed.errors.empty());
    std::string places;
    for (const SourceError& w : packed.warnings)
        places += std::to_string(w.pos.line) + ":" + std::to_string(w.pos.col) + " ";
    EXPECT_EQ(places, "1:1 1:3 1:9 ");
    ASSERT_EQ(packed.warnings.size(), 3u);
    EXPECT_EQ(packed.warnings[2].message,
              "'\u2026' (U+2026) has no code page 437 form: written as '...' here and wherever it appears");
}

struct SectionWidth {
    int sections;
    int name_length;      // of the first section's name
    const char* warning;  // a part of it; empty for none
};

void PrintTo(const SectionWidth& c, std::ostream* os) { *os << c.sections << " sections, " << c.name_length; }

const SectionWidth section_widths[] = {
    {16, 40, ""},
    {17, 38, ""},
    {17, 39, "has room for 38, and the name runs over its frame"},
    {32, 40, "has room for 38"},
    {33, 22, ""},
    {33, 23, "cuts names to 22 characters"},
};

class SectionNames : public ::testing::TestWithParam<SectionWidth> {};

TEST_P(SectionNames, TooLongForTheMenuAreWarnedOf)
{
    const SectionWidth& c = GetParam();
    std::string source = "@section " + std::string(c.name_length, 'n') + "\ntext\n";
    for (int i = 2; i <= c.sections; ++i) source += "@section S" + std::to_string(i) + "\ntext\n";
    const PackResult packed = pack_book(source);
    EXPECT_TRUE(packed.errors.empty());
    if (*c.warning == '\0') {
        EXPECT_TRUE(packed.warnings.empty());
        return;
    }
    ASSERT_EQ(packed.warnings.size(), 1u);
    EXPECT_EQ(packed.warnings[0].pos.line, 1);
    EXPECT_NE(packed.warnings[0].message.find(c.warning), std::string::npos) << packed.warnings[0].message;
}

INSTANTIATE_TEST_SUITE_P(Packer, SectionNames, ::testing::ValuesIn(section_widths));

} // namespace
