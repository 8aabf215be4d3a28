// Running a built program from a test: its exit code and what it wrote.
#pragma once
#include <string>

struct ProgramRun {
    int exit_code;
    std::string out;
    std::string err;
};

// Runs the command line through the shell, standard input empty.
ProgramRun run_program(const std::string& command);

// A new empty directory for the test's files, removed at the program's end.
std::string scratch_dir();

void write_text_file(const std::string& path, const std::string& text);
std::string read_text_file(const std::string& path);
bool file_exists(const std::string& path);
