// bookpack refuses sources that break a limit or its format: one message
// naming file, line and column, exit code 1, and no output file.
#include <gtest/gtest.h>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>
#include "tests/support/run_program.h"

namespace {

std::string repeat(const std::string& line, int count)
{
    std::string s;
    for (int i = 0; i < count; ++i) s += line;
    return s;
}

std::string sections(int count)
{
    std::string s;
    for (int i = 1; i <= count; ++i) s += "@section S" + std::to_string(i) + "\ntext\n";
    return s;
}

struct ErrorCase {
    const char* what;
    std::string source;
    std::string where;       // "line:col"
    std::string message;     // a part of the message
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.what; }

const ErrorCase error_cases[] = {
    {"title over 30", "@title " + std::string(31, 't') + "\nx\n", "1:38", "longer than 30"},
    {"section name over 40", "@section " + std::string(41, 's') + "\nx\n", "1:50", "longer than 40"},
    {"info line over 58", "@info " + std::string(59, 'i') + "\nx\n", "1:65", "longer than 58"},
    {"banner line over 40", "@banner " + std::string(41, 'b') + "\nx\n", "1:49", "longer than 40"},
    {"four banner lines", repeat("@banner b\n", 4) + "x\n", "4:1", "at most 3 banner"},
    {"eleven info lines", repeat("@info i\n", 11) + "x\n", "11:1", "at most 10 info"},
    {"57 sections", sections(57), "113:1", "at most 56 sections"},
    {"16801 lines", repeat("a\n", 16801), "16801:1", "more than 16800 lines"},
    {"menu lines past the line table", repeat("a\n", 16790) + "@menu\n" + repeat("m\n", 11) + "@end\n",
     "16802:1", "16800 lines"},
    {"more than 7 blocks", repeat(std::string(250, 'Q') + "\n", 1850), "1800:1", "7 blocks"},
    {"line over 255 expanded", "ab" + repeat("\t", 32) + "c\n", "1:34", "255 characters"},
    {"line over 255", std::string(256, 'x') + "\n", "1:256", "255 characters"},
    {"picture line over 255", "@picture\n" + std::string(256, 'x') + "\n@end\n", "2:256", "255"},
    {"no code page 437 form", "price 5\u20ac\n", "1:8", "no code page 437 form"},
    {"a colour code glyph in text", "love \u2665\n", "1:6", "code 3"},
    {"text line starting with code 27", "\u2190 back\n", "1:1", "code 27"},
    {"a control character", "a\x01" "b\n", "1:2", "control character"},
    {"not UTF-8", "ab\xff\n", "1:3", "not valid UTF-8"},
    {"unknown directive", "@colr text 1F\nx\n", "1:1", "unknown directive @colr"},
    {"directive given twice", "@title a\n@title b\nx\n", "2:1", "given twice"},
    {"scheme out of range", "@scheme 19\nx\n", "1:9", "0 to 18"},
    {"margin out of range", "@margin 81\nx\n", "1:9", "0 to 80"},
    {"margin of large non-digits", "@margin \U0010FFFF\U0010FFFF\U0010FFFF\U0010FFFF\U0010FFFF\nx\n", "1:9",
     "0 to 80"},
    {"bad colour", "@colour text 1G\nx\n", "1:13", "two hex digits"},
    {"unknown colour name", "@colour border 1F\nx\n", "1:9", "the colours are"},
    {"bad output", "@output all\nx\n", "1:9", "none, print"},
    {"unclosed highlight", "a {1:b\n", "1:3", "not closed"},
    {"nested highlight", "{1:a {2:b}}\n", "1:6", "inside another"},
    {"stray closing brace", "a } b\n", "1:3", "closes no highlight"},
    {"unknown markup", "a {tabs} b\n", "1:3", "unknown markup"},
    {"launch line without colon", "[Xcalc]\n", "1:1", "':'"},
    {"launch line without bracket", "[X:calc\n", "1:1", "']'"},
    {"code inside a launch command", "[X:a{tab}b]c\n", "1:1", "launch command"},
    {"picture without end", "x\n@picture\nab\n", "2:1", "not closed"},
    {"menu without end", "x\n@menu\nab\n", "2:1", "not closed"},
    {"end without block", "x\n@end\n", "2:1", "closes no"},
    {"two menus", "x\n@menu\n@end\n@menu\n@end\n", "4:1", "one text menu"},
    {"directive inside a picture", "@picture\n@title t\n@end\nx\n", "2:1", "inside a picture"},
    {"section inside the menu", "x\n@menu\n@section s\n@end\n", "3:1", "inside the text menu"},
    {"picture character without colour", "@picture\nab{1F}c\n@end\n", "2:1", "no colour"},
    {"bad picture colour", "@picture\n{1}x\n@end\n", "2:1", "two hex digits"},
    {"menu over 50 lines", "x\n@menu\n" + repeat("m\n", 51) + "@end\n", "53:1", "more than 50"},
    {"empty book", "@title t\n", "2:1", "no lines"},
    {"section without lines", "x\n@section last\n", "2:1", "no lines"},
};

template <class Case>
std::string case_name(const ::testing::TestParamInfo<Case>& info)
{
    std::string name;
    for (const char* p = info.param.what; *p; ++p) name += std::isalnum(*p) ? *p : '_';
    return name;
}

class SourceErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(SourceErrors, AreReportedAtTheirPlaceAndNothingIsWritten)
{
    const ErrorCase& c = GetParam();
    const std::string dir = scratch_dir();
    const std::string source = dir + "/bad.book";
    write_text_file(source, c.source);
    for (const char* mode : {"", "--image "}) {
        const ProgramRun run = run_program(std::string(BOOKPACK_PATH) + " " + mode + "--engine " +
                                           ENGINE_PATH + " -o " + dir + "/out " + source);
        EXPECT_EQ(run.exit_code, 1);
        EXPECT_NE(run.err.find(source + ":" + c.where + ": "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_FALSE(file_exists(dir + "/out"));
    }
}

INSTANTIATE_TEST_SUITE_P(Bookpack, SourceErrors, ::testing::ValuesIn(error_cases), case_name<ErrorCase>);

TEST(Bookpack, ReportsEveryErrorOfTheSource)
{
    const std::string dir = scratch_dir();
    write_text_file(dir + "/bad.book", "@scheme 40\nfine\nbad }\n@margin x\n");
    const ProgramRun run = run_program(std::string(BOOKPACK_PATH) + " --engine " + ENGINE_PATH +
                                       " -o " + dir + "/out " + dir + "/bad.book");
    EXPECT_EQ(run.exit_code, 1);
    for (const char* where : {":1:9: ", ":3:5: ", ":4:9: "})
        EXPECT_NE(run.err.find(where), std::string::npos) << run.err;
}

// --- every mistake on a line --------------------------------------------

struct LineOfErrors {
    const char* what;
    std::string source;
    std::vector<std::string> places;   // "line:col", in order
};

void PrintTo(const LineOfErrors& c, std::ostream* os) { *os << c.what; }

const LineOfErrors lines_of_errors[] = {
    {"characters without a form", "a\u20ac b\u20ac c\x01\n", {"1:2", "1:5", "1:8"}},
    {"markup and characters", "a } {x} \u20ac {1:b\n", {"1:3", "1:5", "1:9", "1:11"}},
    {"bytes that are not UTF-8", "a\xff\xfe b\xff\n", {"1:2", "1:4"}},
    {"a picture line", "@picture\n{1}x\u20ac }\n@end\n", {"2:1", "2:4", "2:5", "2:7"}},
    {"a header string", "@title \u20ac and \u20ac\nx\n", {"1:8", "1:14"}},
};

class EveryErrorOnALine : public ::testing::TestWithParam<LineOfErrors> {};

TEST_P(EveryErrorOnALine, IsReported)
{
    const std::string dir = scratch_dir();
    write_text_file(dir + "/bad.book", GetParam().source);
    const ProgramRun run = run_program(std::string(BOOKPACK_PATH) + " --image -o " + dir + "/out " + dir + "/bad.book");
    EXPECT_EQ(run.exit_code, 1);
    std::string places;
    for (size_t at = 0; (at = run.err.find("bad.book:", at)) != std::string::npos;) {
        at += 9;
        places += run.err.substr(at, run.err.find(':', run.err.find(':', at) + 1) - at) + " ";
    }
    std::string expected;
    for (const std::string& p : GetParam().places) expected += p + " ";
    EXPECT_EQ(places, expected) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Bookpack, EveryErrorOnALine, ::testing::ValuesIn(lines_of_errors), case_name<LineOfErrors>);

TEST(Bookpack, StopsReadingAfterAHundredErrors)
{
    const std::string dir = scratch_dir();
    write_text_file(dir + "/bad.book", repeat("\u20ac\n", 500));
    const ProgramRun run = run_program(std::string(BOOKPACK_PATH) + " --image -o " + dir + "/out " + dir + "/bad.book");
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.err.find("bad.book:100:1: more than 100 errors: reading stops here\n"), std::string::npos);
    EXPECT_EQ(run.err.find("bad.book:101:"), std::string::npos);
}

// --- messages show what they quote --------------------------------------

struct Quoted {
    const char* what;
    std::string file_name;    // of the source, in the scratch directory
    std::string source;
    std::string shown;        // a part of the message
};

void PrintTo(const Quoted& c, std::ostream* os) { *os << c.what; }

const Quoted quoted[] = {
    {"a CSI in the source", "b.book", "a\u009b2J\n", "'\\u009b' (U+009B)"},
    {"an operating system command", "b.book", "a\u009d0;x\n", "'\\u009d' (U+009D)"},
    {"a right-to-left override", "b.book", "a\u202etxt.exe\n", "'\\u202e' (U+202E)"},
    {"an escape in the file name", "x\x1b]0;title\x07.book", "\u20ac\n", "x\\x1b]0;title\\x07.book:1:1:"},
};

class QuotedCharacters : public ::testing::TestWithParam<Quoted> {};

TEST_P(QuotedCharacters, ReachTheTerminalAsEscapes)
{
    const std::string dir = scratch_dir();
    write_text_file(dir + "/" + GetParam().file_name, GetParam().source);
    const ProgramRun run = run_program(std::string(BOOKPACK_PATH) + " --image -o " + dir + "/out '" + dir + "/" +
                                       GetParam().file_name + "'");
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.err.find(GetParam().shown), std::string::npos) << run.err;
    for (const char* raw : {"\x1b", "\x07", "\u009b", "\u009d", "\u202e"})
        EXPECT_EQ(run.err.find(raw), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Bookpack, QuotedCharacters, ::testing::ValuesIn(quoted), case_name<Quoted>);

TEST(BookExecutable, QuotesItsOwnPathInARefusal)
{
    const std::string dir = scratch_dir() + "/\x1b]0;owned\x07";
    std::filesystem::create_directory(dir);
    std::filesystem::copy_file(ENGINE_PATH, dir + "/book");   // no book attached
    const ProgramRun run = run_program("'" + dir + "/book'");
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.err.find("\\x1b]0;owned\\x07/book: no book image is attached"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos);
}

} // namespace
