#include "tests/support/run_program.h"
#include <sys/wait.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

struct Scratch {
    std::vector<std::string> dirs;
    ~Scratch()
    {
        for (const auto& d : dirs) std::filesystem::remove_all(d);
    }
};
Scratch scratch;

} // namespace

std::string scratch_dir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "booktest.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return "";
    scratch.dirs.push_back(pattern);
    return pattern;
}

void write_text_file(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::string read_text_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool file_exists(const std::string& path) { return std::filesystem::exists(path); }

ProgramRun run_program(const std::string& command)
{
    static const std::string dir = scratch_dir();
    const std::string out = dir + "/out", err = dir + "/err";
    const int status = std::system((command + " </dev/null >" + out + " 2>" + err).c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_text_file(out), read_text_file(err)};
}
