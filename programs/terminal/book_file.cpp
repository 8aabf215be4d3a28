#include "programs/terminal/book_file.h"
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include "platform/host.h"

namespace {

int file_index(int argc, char** argv)
{
    if (argc < 2) return 0;
    if (std::strcmp(argv[1], "--") == 0) return argc > 2 ? 2 : 0;
    const char* word = argv[1];
    if (word[0] == '-') return 0;
    while (*word >= '0' && *word <= '9') ++word;
    return *word == 0 ? 0 : 1;
}

void say(const char* text) { platform::write_stderr(reinterpret_cast<const uint8_t*>(text), static_cast<uint16_t>(std::strlen(text))); }

} // namespace

void open_named_book(int argc, char** argv)
{
    const int at = file_index(argc, argv);
    if (at == 0) return;
    // "bookpack --run -- FILE ARGUMENTS...": the bookpack beside this
    // program, else the one on PATH.
    auto** words = static_cast<char**>(std::malloc((argc + 4) * sizeof(char*)));
    if (words == nullptr) std::exit(1);
    const char* const lead[] = {"bookpack", "--run", "--"};
    for (int i = 0; i < 3; ++i) words[i] = const_cast<char*>(lead[i]);
    std::memcpy(words + 3, argv + at, (argc - at + 1) * sizeof(char*));
    char path[4096 + 16];
    if (platform::own_program_path(path, 4096) == platform::dos_ok) {
        std::strcpy(std::strrchr(path, '/') + 1, "bookpack");
        execvp(path, words);
    }
    execvp("bookpack", words);
    say("bookview: bookpack, which shows a book file, cannot be run: ");
    say(std::strerror(errno));
    say("\n");
    std::exit(1);
}
