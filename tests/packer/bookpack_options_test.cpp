// bookpack's command line takes the forms Unix tools take.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "packer/bookpack_options.h"

namespace {

struct OptionCase {
    const char* what;
    std::vector<std::string> words;   // after the program's name
    std::string problem;              // a part of it; empty when sound
    Options expected;
};

void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.what; }

Options source(const std::string& s, const std::string& output = "")
{
    Options o;
    o.source = s;
    o.output = output;
    return o;
}

Options with(Options o, void (*change)(Options&))
{
    change(o);
    return o;
}

const OptionCase option_cases[] = {
    {"a source alone", {"b.book"}, "", source("b.book")},
    {"-o and a file", {"-o", "out", "b.book"}, "", source("b.book", "out")},
    {"-o joined to its file", {"-oout", "b.book"}, "", source("b.book", "out")},
    {"--output joined by =", {"--output=out", "b.book"}, "", source("b.book", "out")},
    {"--output and its file", {"--output", "out", "b.book"}, "", source("b.book", "out")},
    {"an option after the source", {"b.book", "-o", "out"}, "", source("b.book", "out")},
    {"- is standard input", {"-o", "out", "-"}, "", source("-", "out")},
    {"-o - is standard output", {"-o", "-", "b.book"}, "", source("b.book", "-")},
    {"-- ends the options", {"-o", "out", "--", "-h"}, "", source("-h", "out")},
    {"-h as the output's name", {"-o", "-h", "b.book"}, "", source("b.book", "-h")},
    {"--engine=FILE", {"--engine=e", "b.book"}, "", with(source("b.book"), [](Options& o) { o.engine = "e"; })},
    {"--image", {"--image", "b.book"}, "", with(source("b.book"), [](Options& o) { o.image = true; })},
    {"--attach IMAGE", {"--attach", "b.img"}, "", with(Options{}, [](Options& o) { o.attach = "b.img"; })},
    {"--dump=FILE", {"--dump=b"}, "", with(Options{}, [](Options& o) { o.dump = "b"; })},
    {"-h", {"-h"}, "", with(Options{}, [](Options& o) { o.help = true; })},
    {"--help among other words", {"b.book", "--help"}, "",
     with(source("b.book"), [](Options& o) { o.help = true; })},
    {"--version", {"--version"}, "", with(Options{}, [](Options& o) { o.version = true; })},
    {"an unknown long option", {"--frobnicate", "b.book"}, "unknown option --frobnicate", {}},
    {"an unknown option with a value", {"--colour=red", "b.book"}, "unknown option --colour", {}},
    {"an unknown short option", {"-x", "b.book"}, "unknown option -x", {}},
    {"-o without its file", {"b.book", "-o"}, "-o needs a file name", {}},
    {"--engine without its file", {"b.book", "--engine"}, "--engine needs a file name", {}},
    {"two sources", {"a.book", "b.book"}, "more than one source", {}},
    {"nothing to do", {}, "give one source", {}},
    {"a source and a dump", {"a.book", "--dump", "b"}, "give one source", {}},
    {"--image without a source", {"--image", "--attach", "b.img"}, "--image packs a source", {}},
    {"--run: the words after the source are the book's", {"--run", "--engine", "e", "b.book", "3", "-o", "--help"}, "",
     with(source("b.book"), [](Options& o) {
         o.run = true;
         o.engine = "e";
         o.arguments = {"3", "-o", "--help"};
     })},
    {"--run after the source", {"b.book", "--run", "3"}, "",
     with(source("b.book"), [](Options& o) {
         o.run = true;
         o.arguments = {"3"};
     })},
    {"--run with -- before a dashed source", {"--run", "--", "-b.book", "--", "3"}, "",
     with(source("-b.book"), [](Options& o) {
         o.run = true;
         o.arguments = {"--", "3"};
     })},
    {"--run writes no output", {"--run", "-o", "out", "b.book"}, "--run packs a source and runs it", {}},
    {"--run without a source", {"--run"}, "give one source", {}},
};

class OptionParsing : public ::testing::TestWithParam<OptionCase> {};

TEST_P(OptionParsing, TakesTheUsualForms)
{
    const OptionCase& c = GetParam();
    std::vector<std::string> words = {"bookpack"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    Options o;
    const std::string problem = parse_options(static_cast<int>(words.size()), argv.data(), o);
    if (!c.problem.empty()) {
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        return;
    }
    EXPECT_EQ(problem, "");
    const Options& e = c.expected;
    EXPECT_EQ(o.source, e.source);
    EXPECT_EQ(o.output, e.output);
    EXPECT_EQ(o.engine, e.engine);
    EXPECT_EQ(o.attach, e.attach);
    EXPECT_EQ(o.dump, e.dump);
    EXPECT_EQ(o.image, e.image);
    EXPECT_EQ(o.help, e.help);
    EXPECT_EQ(o.version, e.version);
    EXPECT_EQ(o.run, e.run);
    EXPECT_EQ(o.arguments, e.arguments);
}

std::string case_name(const ::testing::TestParamInfo<OptionCase>& info)
{
    std::string name;
    for (const char* p = info.param.what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Bookpack, OptionParsing, ::testing::ValuesIn(option_cases), case_name);

} // namespace
