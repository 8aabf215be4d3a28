// Shared by the launch tests: the whole viewer on the scripted front end
// with a book built in memory, and real child programs (small shell
// scripts) in a PATH directory of the test's own. The current directory is
// a work directory where the scripts leave what they saw; TMPDIR is an
// empty swap directory.
#pragma once
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>
#include "platform/script/script.h"
#include "tests/support/book_builder.h"

struct LaunchRun {
    script::DisplayProfile profile = script::vga();
    // Runs after the program start, just before the viewer: a test may put
    // its own operation into a child-run slot here.
    std::function<void()> before_viewer;
};

class LaunchTest : public ::testing::Test {
protected:
    std::string work;       // the current directory while a test runs
    std::string bin;        // first in PATH
    std::string swap_dir;   // TMPDIR

    void SetUp() override;
    void TearDown() override;

    // A shell script; its body runs in the work directory.
    std::string program(const std::string& dir, const std::string& name, const std::string& body,
                        unsigned mode = 0755) const;
    // A script that writes its name and arguments, one a line, to
    // <name>.out, and the swap directory's entries to <name>.swap.
    std::string recording_program(const std::string& name) const;
    std::string output(const std::string& name) const;   // "" when missing
    std::vector<std::string> output_lines(const std::string& name) const;

    // The viewer program with the book and the keys: the exit code, or -1
    // when it waited for a key after the last one (the screen then stays).
    int run(const TestBook& book, const std::vector<uint16_t>& keys, const LaunchRun& how = {});

    static void use_ems_pages(const char* pages);   // nullptr: the default budget

private:
    std::string saved_cwd;
    std::vector<std::pair<std::string, std::string>> saved_env;   // name, value ("\x01" unset)
    void keep_env(const char* name);
    std::string make_dir(const std::string& stem) const;
};

// A character key with its scan code, as the keyboard gives it.
uint16_t key(char ch);
// A row's 80 characters with the given text from column 1, blanks after.
std::string row_of(const std::string& text);
// The text centred between columns 1 and 80, as a whole row.
std::string centred_row(const std::string& text);
// The attributes of a row's columns from..to, one byte each.
std::string attrs_of(int row, int from = 1, int to = 80);
