// The path a program was started by: the command's own folder when it names
// one, links not resolved, else the PATH entry a shell would take.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include "platform/host.h"

namespace {

std::string invoked(const char* command)
{
    char path[512];
    EXPECT_EQ(platform::invoked_program_path(command, path, sizeof path), platform::dos_ok);
    return path;
}

std::string own_path()
{
    char path[512];
    platform::own_program_path(path, sizeof path);
    return path;
}

TEST(HostInvokedPath, TheFolderTheUserRanItFrom)
{
    char pattern[] = "/tmp/invoked_path_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = pattern;
    for (const char* dir : {"/bin", "/books", "/data"}) std::filesystem::create_directory(root + dir);
    std::ofstream(root + "/bin/runpick") << "#!/bin/sh\n";
    chmod((root + "/bin/runpick").c_str(), 0755);
    std::filesystem::create_symlink(root + "/bin/runpick", root + "/books/menu");
    std::ofstream(root + "/data/menu") << "not a program";
    const char* saved = std::getenv("PATH");
    const std::string saved_path = saved ? saved : "";

    struct Case {
        const char* command;
        std::string path_variable;
        std::string wanted;
    } cases[] = {
        {"books/menu", "", "books/menu"},
        {"/x/y/menu", "", "/x/y/menu"},
        {"menu", "/nowhere:" + root + "/data:" + root + "/books:" + root + "/bin", root + "/books/menu"},
        {"runpick", root + "/books:" + root + "/bin", root + "/bin/runpick"},
        {"menu", "", own_path()},
        {"menu", root + "/data", own_path()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " with PATH " + c.path_variable);
        setenv("PATH", c.path_variable.c_str(), 1);
        EXPECT_EQ(invoked(c.command), c.wanted);
    }
    setenv("PATH", saved_path.c_str(), 1);
    std::filesystem::remove_all(root);
}

} // namespace
