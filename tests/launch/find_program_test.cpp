// Finding a launch line's program: the name as given, the PATH, the ".com"
// and ".exe" forms, case ignored, and only files the user may execute.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include "platform/host.h"
#include "tests/launch/launch_fixture.h"
#include "viewer/launch/child_run.h"

namespace {

namespace fs = std::filesystem;

Text text_of(const std::string& s)
{
    return Text(reinterpret_cast<const uint8_t*>(s.data()), static_cast<uint8_t>(s.size()));
}

struct File {
    std::string path;    // absolute; one ending in "/" is a directory
    unsigned mode = 0755;
};

class FindProgram : public LaunchTest {
protected:
    std::string later;   // second in PATH, after an empty entry

    void SetUp() override
    {
        LaunchTest::SetUp();
        later = make_later();
        setenv("PATH", (bin + "::" + later + "/:/usr/bin:/bin").c_str(), 1);
    }

    std::string make_later()
    {
        const std::string dir = bin + "/later";
        fs::create_directory(dir);
        return dir;
    }

    void put(const std::vector<File>& files)
    {
        for (const File& f : files) {
            if (f.path.back() == '/') {
                fs::create_directories(f.path);
                continue;
            }
            fs::create_directories(fs::path(f.path).parent_path());
            program(fs::path(f.path).parent_path(), fs::path(f.path).filename(), "", f.mode);
        }
    }

    void remove(const std::vector<File>& files)
    {
        for (const File& f : files) fs::remove_all(f.path);
    }

    // The result and the path found.
    std::pair<uint16_t, std::string> find(const std::string& name)
    {
        ProgramPath path;
        path.assign("stale");
        const uint16_t result = find_program(text_of(name), path);
        return {result, std::string(reinterpret_cast<const char*>(path.chars), path.length())};
    }
};

TEST_F(FindProgram, WhereTheProgramIsFound)
{
    struct Case {
        const char* what;
        std::vector<File> files;
        std::string name;
        std::string path;
    };
    const Case cases[] = {
        {"a PATH directory, case ignored", {{bin + "/lxprog"}}, "LXPROG", bin + "/LXPROG"},
        {"the current directory first, the name unchanged", {{work + "/lxprog"}, {bin + "/lxprog"}}, "LXPROG",
         "LXPROG"},
        {"a later PATH directory, no second separator", {{later + "/lxprog"}}, "LXPROG", later + "/LXPROG"},
        {"a file the user may not execute is passed over", {{bin + "/lxprog", 0644}, {later + "/lxprog"}},
         "LXPROG", later + "/LXPROG"},
        {"so is a directory", {{bin + "/lxprog/"}, {later + "/lxprog"}}, "LXPROG", later + "/LXPROG"},
        {"only EDIT.EXE: its full path", {{later + "/edit.exe"}}, "EDIT", later + "/EDIT.exe"},
        {".com before .exe", {{bin + "/edit.exe"}, {later + "/edit.com"}}, "EDIT", later + "/EDIT.com"},
        {"the plain name before either", {{bin + "/edit.com"}, {later + "/edit"}}, "EDIT", later + "/EDIT"},
        {".com in the current directory", {{work + "/edit.com"}}, "EDIT", "EDIT.com"},
        {"a directory part, relative to here", {{work + "/tools/lxprog"}}, "TOOLS/LXPROG", "TOOLS/LXPROG"},
        {"an absolute name", {{bin + "/lxprog"}}, bin + "/lxprog", bin + "/lxprog"},
    };
    for (const Case& c : cases) {
        put(c.files);
        EXPECT_EQ(find(c.name), std::make_pair(uint16_t(platform::dos_ok), c.path)) << c.what;
        remove(c.files);
    }
}

TEST_F(FindProgram, WhenTheProgramIsFoundNowhere)
{
    struct Case {
        const char* what;
        std::vector<File> files;
        std::string name;
    };
    const Case cases[] = {
        {"nothing there", {}, "LXPROG"},
        {"an empty name", {}, ""},
        {"only files the user may not execute", {{work + "/lxprog", 0644}, {bin + "/lxprog", 0600}}, "LXPROG"},
        {"only a directory", {{bin + "/lxprog/"}}, "LXPROG"},
        {"a name with a dot is never extended", {{bin + "/tool.sh.exe"}}, "TOOL.SH"},
        {"nor one whose directory holds the dot", {{work + "/sub.d/lxprog.exe"}}, "SUB.D/LXPROG"},
        {"an absolute name is not looked for in PATH", {{bin + "/lxprog"}}, "/LXPROG"},
    };
    for (const Case& c : cases) {
        put(c.files);
        EXPECT_EQ(find(c.name), std::make_pair(uint16_t(platform::dos_file_not_found), std::string())) << c.what;
        remove(c.files);
    }
}

// A place whose name does not fit is an error, never a cut name: a cut
// name could be another program.
TEST_F(FindProgram, APlaceTooLongToNameIsAnError)
{
    std::string deep = later;
    while (deep.size() < 250) deep += "/deeper";
    fs::create_directories(deep);
    program(deep, "lxprog", "");
    program(later, "lxprog", "");
    setenv("PATH", (bin + ":" + deep + ":" + later).c_str(), 1);
    EXPECT_EQ(find("LXPROG"), std::make_pair(uint16_t(platform::dos_path_not_found), std::string()));
    // Found before the search comes to it: no error.
    setenv("PATH", (later + ":" + deep).c_str(), 1);
    EXPECT_EQ(find("LXPROG").first, platform::dos_ok);
}

} // namespace
