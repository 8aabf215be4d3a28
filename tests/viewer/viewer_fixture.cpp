#include "tests/viewer/viewer_fixture.h"
#include "platform/host.h"
#include "platform/pc/model.h"
#include "programs/bookview.h"

std::vector<std::string> numbered_lines(int n)
{
    std::vector<std::string> lines;
    for (int i = 1; i <= n; ++i) lines.push_back("Line " + std::to_string(i));
    return lines;
}

uint16_t key(char ch)
{
    const auto c = static_cast<uint8_t>(ch);
    return static_cast<uint16_t>(platform::scan_code_for(c) << 8 | c);
}

int run_viewer_with(const TestBook& book, const std::vector<uint16_t>& keys, const ViewerRun& how)
{
    static std::vector<std::string> words;
    static std::vector<const char*> argv;
    words = how.args;
    words.insert(words.begin(), "bookview");
    argv.clear();
    for (const std::string& w : words) argv.push_back(w.c_str());
    platform::set_arguments(static_cast<int>(argv.size()), argv.data());

    script::reset(how.profile);
    attach_test_book(book);
    for (uint16_t k : keys) script::push_key(k);
    if (how.on_idle) script::on_idle(how.on_idle);
    return script::run([] { bookview_main(); });
}

std::string row_of(const std::string& text)
{
    std::string row = text.substr(0, 80);
    row.resize(80, ' ');
    return row;
}

std::string attrs_of(int row, int from, int to)
{
    std::string attrs;
    for (int c = from; c <= to; ++c) attrs.push_back(static_cast<char>(script::attr_at(c, row)));
    return attrs;
}
