// The installed files: the first of the places that holds a disk file of the name, a relative place taken from the program's own folder,
// the path given without "..".
#include <gtest/gtest.h>
#include <filesystem>
#include <string>
#include "platform/data_files.h"
#include "platform/host.h"
#include "platform/posix/installed_files.h"
#include "tests/platform/host_test_dir.h"

namespace {

namespace fs = std::filesystem;

std::string installed(const char* name, uint16_t capacity = 256)
{
    char path[256];
    return platform::installed_file(name, path, capacity) ? path : "";
}

TEST(HostInstalledFiles, FirstPlaceThatHoldsADiskFile)
{
    HostTestDir dir;
    for (const char* d : {"a", "b", "b/HELP.DOC", "c", "d"}) fs::create_directory(dir.at(d));
    fs::create_symlink(dir.at("gone"), dir.at("c/HELP.DOC"));
    dir.put("d/HELP.DOC", "help");
    char own[512];
    platform::own_program_path(own, sizeof own);
    // From the program's folder up to the root, then down to d, by "..".
    const std::string up_to_d = fs::relative(dir.at("d"), fs::path(own).parent_path()).string();
    ASSERT_NE(up_to_d.find(".."), std::string::npos);
    const std::string a = dir.at("a"), b = dir.at("b"), c = dir.at("c");
    platform::posix::installed_places = {{a.c_str(), b.c_str(), c.c_str(), up_to_d.c_str()}, 4};
    EXPECT_EQ(installed("HELP.DOC"), fs::canonical(dir.at("d/HELP.DOC")).string());
    EXPECT_EQ(installed("OTHER.DOC"), "");
    // A path that does not fit is none.
    const std::string found = fs::canonical(dir.at("d/HELP.DOC")).string();
    EXPECT_EQ(installed("HELP.DOC", static_cast<uint16_t>(found.size())), "");
    EXPECT_EQ(installed("HELP.DOC", static_cast<uint16_t>(found.size() + 1)), found);
    platform::posix::installed_places.count = 0;
}

} // namespace
