// Running the whole viewer on the scripted front end with a book built in
// memory, and reading the screen back.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include "platform/keys.h"
#include "platform/script/script.h"
#include "tests/support/book_builder.h"

// "Line 1" .. "Line n".
std::vector<std::string> numbered_lines(int n);

// A character key with its scan code, as the keyboard gives it.
uint16_t key(char ch);

struct ViewerRun {
    script::DisplayProfile profile = script::vga();
    std::vector<std::string> args{};   // the command line after the program name
    std::function<void()> on_idle{};   // see script::on_idle
};

// Runs the viewer program with the book and the keys. Returns the exit
// code, or -1 when the viewer waited for a key after the last one (the
// screen and the view state then stay as they were for the test to read).
int run_viewer_with(const TestBook& book, const std::vector<uint16_t>& keys, const ViewerRun& how = {});

// A row's 80 characters with the given text from column 1, blanks after.
std::string row_of(const std::string& text);
// The attributes of a row's columns from..to, one byte each.
std::string attrs_of(int row, int from = 1, int to = 80);
