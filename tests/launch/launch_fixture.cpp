#include "tests/launch/launch_fixture.h"
#include <sys/stat.h>
#include <unistd.h>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include "platform/arena.h"
#include "platform/exit.h"
#include "platform/host.h"
#include "platform/pc/model.h"
#include "programs/bookview.h"
#include "tests/hooks/swap_testing.h"
#include "viewer/engine/viewer.h"
#include "viewer/launch/launch.h"
#include "viewer/launch/swap.h"

namespace {

const char* const unset_value = "\x01";

// The part of the arena that the book image's working copy fills: a swap
// then has a region to move.
constexpr uint32_t book_copy_bytes = 100000;

void claim_book_copy()
{
    auto* copy = static_cast<uint8_t*>(platform::arena_claim(book_copy_bytes));
    for (uint32_t i = 0; i < book_copy_bytes; ++i) copy[i] = static_cast<uint8_t>(i * 13 + 1);
}

} // namespace

void LaunchTest::keep_env(const char* name)
{
    const char* value = std::getenv(name);
    saved_env.emplace_back(name, value ? value : unset_value);
}

std::string LaunchTest::make_dir(const std::string& stem) const
{
    std::string name = std::filesystem::temp_directory_path().string() + "/" + stem + "-XXXXXX";
    return mkdtemp(name.data());
}

void LaunchTest::SetUp()
{
    for (const char* name : {"PATH", "TMPDIR", "BOOKVIEW_EMS_PAGES"}) keep_env(name);
    saved_cwd = std::filesystem::current_path();
    work = make_dir("launch-work");
    bin = make_dir("launch-bin");
    swap_dir = make_dir("launch-swap");
    std::filesystem::current_path(work);
    setenv("PATH", (bin + ":/usr/bin:/bin").c_str(), 1);
    setenv("TMPDIR", swap_dir.c_str(), 1);
    use_ems_pages("0");
}

void LaunchTest::TearDown()
{
    release_swap();
    platform::arena_reset();
    std::filesystem::current_path(saved_cwd);
    for (const auto& [name, value] : saved_env) {
        if (value == unset_value) unsetenv(name.c_str());
        else setenv(name.c_str(), value.c_str(), 1);
    }
    platform::ems_reset();
    for (const std::string& dir : {work, bin, swap_dir}) std::filesystem::remove_all(dir);
}

void LaunchTest::use_ems_pages(const char* pages)
{
    if (pages) setenv("BOOKVIEW_EMS_PAGES", pages, 1);
    else unsetenv("BOOKVIEW_EMS_PAGES");
    platform::ems_reset();
}

std::string LaunchTest::program(const std::string& dir, const std::string& name, const std::string& body,
                                unsigned mode) const
{
    const std::string path = dir + "/" + name;
    std::ofstream(path) << "#!/bin/sh\ncd '" << work << "'\n" << body;
    chmod(path.c_str(), mode);
    return path;
}

std::string LaunchTest::recording_program(const std::string& name) const
{
    return program(bin, name,
                   "for a in \"$0\" \"$@\"; do printf '%s\\n' \"$a\"; done > " + name + ".out\n"
                   "ls -A \"$TMPDIR\" > " + name + ".swap 2> /dev/null\n");
}

std::string LaunchTest::output(const std::string& name) const
{
    std::ifstream in(work + "/" + name);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> LaunchTest::output_lines(const std::string& name) const
{
    std::vector<std::string> lines;
    std::istringstream in(output(name));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

int LaunchTest::run(const TestBook& book, const std::vector<uint16_t>& keys, const LaunchRun& how)
{
    static const char* const argv[] = {"bookview"};
    platform::set_arguments(1, argv);
    platform::machine_reset(how.profile);
    claim_book_copy();
    attach_test_book(book);
    for (uint16_t k : keys) script::push_key(k);
    return script::run([&how] {
        // As the viewer program starts, with the test's slot in between.
        bookview_start();
        if (how.before_viewer) how.before_viewer();
        run_viewer();
        platform::exit_program(0);
    });
}

uint16_t key(char ch)
{
    const auto c = static_cast<uint8_t>(ch);
    return static_cast<uint16_t>(platform::scan_code_for(c) << 8 | c);
}

std::string row_of(const std::string& text)
{
    std::string row = text.substr(0, 80);
    row.resize(80, ' ');
    return row;
}

std::string centred_row(const std::string& text)
{
    return row_of(std::string((80 - text.size()) / 2, ' ') + text);
}

std::string attrs_of(int row, int from, int to)
{
    std::string attrs;
    for (int c = from; c <= to; ++c) attrs.push_back(static_cast<char>(script::attr_at(c, row)));
    return attrs;
}
