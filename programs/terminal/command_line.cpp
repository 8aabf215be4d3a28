#include "programs/terminal/command_line.h"
#include <climits>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "platform/host.h"
#include "platform/terminal/tty_modes.h"

void answer_information_options(int argc, char** argv, const char* program, void (*print_usage)(const char* name))
{
    if (argc != 2) return;
    if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s %s\n", program, BOOKVIEW_VERSION);
        std::exit(0);
    }
    if (std::strcmp(argv[1], "--help") == 0) {
        const char* slash = std::strrchr(argv[0], '/');
        print_usage(slash ? slash + 1 : argv[0]);
        std::exit(0);
    }
}

namespace {

std::string installed(const char* folder_from_bin, const char* name)
{
    char own[4096];
    if (platform::own_program_path(own, sizeof own) != platform::dos_ok) return "";
    std::string path = own;
    path.erase(path.rfind('/') + 1);
    path += std::string(folder_from_bin) + "/" + name;
    char real[PATH_MAX];
    return realpath(path.c_str(), real) != nullptr && access(real, R_OK) == 0 ? real : "";
}

} // namespace

std::string installed_man_page(const char* name) { return installed(BOOKVIEW_BIN_TO_MAN, name); }

std::string installed_document(const char* name) { return installed(BOOKVIEW_BIN_TO_DOC, name); }

bool take_option(int& argc, char** argv, const char* option)
{
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strcmp(argv[i], option) != 0) continue;
        for (int j = i; j < argc; ++j) argv[j] = argv[j + 1];
        --argc;
        return true;
    }
    return false;
}

void take_mouse_option(int& argc, char** argv)
{
    if (take_option(argc, argv, "--mouse")) platform::terminal::report_mouse(true);
}
