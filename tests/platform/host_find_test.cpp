// Directory search on the POSIX host: DOS wildcards, the attribute rule,
// the directory part of the mask, and searches that are never closed.
#include <gtest/gtest.h>
#include <set>
#include <string>
#include "platform/host.h"
#include "tests/platform/host_test_dir.h"

using namespace platform;

namespace {

using Names = std::set<std::string>;

Names find_all(const char* mask, uint8_t attr, uint16_t* first_result = nullptr)
{
    Names names;
    FindData f;
    uint16_t result = find_first(mask, attr, &f);
    if (first_result) *first_result = result;
    while (result == dos_ok) {
        names.insert(f.name);
        result = find_next(&f);
    }
    EXPECT_EQ(result, dos_no_more_files);
    EXPECT_EQ(f.search, -1);
    return names;
}

TEST(HostFind, DosWildcards)
{
    HostTestDir d;
    for (const char* name : {"prog.exe", "README", "a.b.c", "Data.TXT", "x1.txt", "x22.txt", "tool.exe.bak"})
        d.put(name, "");
    const Names all = {"prog.exe", "README", "a.b.c", "Data.TXT", "x1.txt", "x22.txt", "tool.exe.bak"};
    struct Case {
        const char* mask;
        Names names;
    } cases[] = {
        {"*.*", all},
        {"*", all},
        {"*.EXE", {"prog.exe"}},
        {"PROG.EXE", {"prog.exe"}},
        {"DATA.TXT", {"Data.TXT"}},
        {"data.txt", {"Data.TXT"}},
        {"prog.ex?", {"prog.exe"}},
        {"prog.exe?", {}},
        {"x?.txt", {"x1.txt"}},
        {"x*.TXT", {"x1.txt", "x22.txt"}},
        {"*.txt", {"Data.TXT", "x1.txt", "x22.txt"}},
        {"readme.*", {"README"}},
        {"*.c", {"a.b.c"}},
        {"*.b*", {"a.b.c", "tool.exe.bak"}},
        {"*exe*", {"prog.exe", "tool.exe.bak"}},
        {"??????", {"README", "x1.txt"}},
        {"nothing*", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(find_all(c.mask, 0), c.names) << c.mask;
}

TEST(HostFind, DirectoriesAndHiddenNamesOnlyWhenAskedFor)
{
    HostTestDir d;
    d.put("file", "12345");
    d.put(".hidden", "");
    d.dir("sub");
    d.dir(".hdir");
    struct Case {
        uint8_t attr;
        Names names;
    } cases[] = {
        {0, {"file"}},
        {attr_read_only | attr_system | attr_archive, {"file"}},
        {attr_directory, {".", "..", "file", "sub"}},
        {attr_hidden, {"file", ".hidden"}},
        {attr_hidden | attr_directory, {".", "..", "file", "sub", ".hidden", ".hdir"}},
    };
    for (const Case& c : cases) EXPECT_EQ(find_all("*.*", c.attr), c.names) << int(c.attr);

    FindData f;
    ASSERT_EQ(find_first("SUB", attr_directory, &f), dos_ok);
    EXPECT_EQ(std::string(f.name), "sub");
    EXPECT_EQ(f.attr, attr_directory);
    find_close(&f);
    ASSERT_EQ(find_first("file", 0, &f), dos_ok);
    EXPECT_EQ(f.attr, 0);
    EXPECT_EQ(f.size, 5u);
    find_close(&f);
    ASSERT_EQ(find_first(".hidden", attr_hidden, &f), dos_ok);
    EXPECT_EQ(f.attr, attr_hidden);
    find_close(&f);
}

TEST(HostFind, ANameMissingOnceIsFoundOnceThere)
{
    HostTestDir d;
    EXPECT_EQ(find_all("LATER.TXT", 0), Names{});
    d.put("Later.Txt", "");
    EXPECT_EQ(find_all("LATER.TXT", 0), Names{"Later.Txt"});
}

// A spelling of no usual kind, where the directory is read (a small one)
// and where every case is looked up instead (a large one, where an entry
// of that name that is a directory is passed over when files are asked for).
TEST(HostFind, AnyCaseOfANameInSmallAndLargeDirectories)
{
    HostTestDir d;
    d.dir("small");
    d.put("small/hElP.dOc", "");
    d.dir("large");
    for (int i = 0; i < 400; ++i) d.put("large/file_with_a_long_name_" + std::to_string(i) + ".txt", "");
    d.dir("large/HeLp.DoC");
    EXPECT_EQ(find_all("large/HELP.DOC", 0), Names{});
    d.put("large/hElP.dOc", "");
    for (const char* mask : {"small/HELP.DOC", "large/HELP.DOC", "large/help.doc"})
        EXPECT_EQ(find_all(mask, 0), Names{"hElP.dOc"}) << mask;
}

TEST(HostFind, TheDirectoryPartIsFoundLikeAFileName)
{
    HostTestDir d;
    d.dir("Menu/Progs");
    d.put("Menu/Progs/Edit.EXE", "");
    d.put("Menu/top.exe", "");
    EXPECT_EQ(find_all("menu/PROGS/*.exe", 0), Names{"Edit.EXE"});
    EXPECT_EQ(find_all((d.path + "/MENU/*.EXE").c_str(), 0), Names{"top.exe"});

    uint16_t first = 0;
    EXPECT_EQ(find_all("Menu/none.*", 0, &first), Names{});
    EXPECT_EQ(first, dos_no_more_files);
    FindData f;
    EXPECT_EQ(find_first("nowhere/*.*", 0, &f), dos_path_not_found);
    EXPECT_EQ(find_first("Menu/top.exe/*.*", 0, &f), dos_path_not_found);
}

TEST(HostFind, EndedClosedAndAbandonedSearchesAreSafe)
{
    HostTestDir d;
    d.put("only.txt", "");
    FindData f;
    ASSERT_EQ(find_first("*.txt", 0, &f), dos_ok);
    EXPECT_EQ(find_next(&f), dos_no_more_files);
    EXPECT_EQ(find_next(&f), dos_no_more_files);
    find_close(&f);
    find_close(&f);
    FindData never_started{};
    never_started.search = -1;
    find_close(&never_started);
    EXPECT_EQ(find_next(&never_started), dos_no_more_files);

    // A program may drop a search without closing it; new searches still work
    // and the oldest dropped one simply ends.
    d.put("second.txt", "");
    FindData dropped[40];
    for (FindData& each : dropped) ASSERT_EQ(find_first("*.txt", 0, &each), dos_ok);
    EXPECT_EQ(find_next(&dropped[0]), dos_no_more_files);
    EXPECT_EQ(find_all("*.txt", 0), (Names{"only.txt", "second.txt"}));
    EXPECT_EQ(find_next(&dropped[39]), dos_ok);
    for (FindData& each : dropped) find_close(&each);
}

TEST(HostFind, LongNamesAreFoundWhole)
{
    HostTestDir d;
    const std::string longest(255, 'n');
    d.put(longest, "");
    EXPECT_EQ(find_all("N*", 0), Names{longest});
}

TEST(HostDisk, FreeSpaceOfTheCurrentFileSystem)
{
    HostTestDir d;
    const uint32_t free_bytes = disk_free(0);
    EXPECT_GT(free_bytes, 0u);
    EXPECT_LE(free_bytes, 0x7FFFFFFFu);
    EXPECT_NEAR(double(disk_free(3)), double(free_bytes), 64.0 * 1024 * 1024);
}

} // namespace
