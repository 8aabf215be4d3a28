// Start-up and shut-down: the help file search along "." and the PATH, the
// section names padded to one width, and the screen given back at the end.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include "platform/host.h"
#include "platform/pc.h"
#include "platform/pc/model.h"
#include "platform/posix/installed_files.h"
#include "programs/bookview.h"
#include "tests/viewer/viewer_fixture.h"
#include "book/book_image.h"
#include "viewer/engine/view_state.h"
#include "viewer/tools/tools.h"

namespace {

namespace fs = std::filesystem;

// A scratch directory made the current one, with PATH set by the test and
// the cache in it; all are put back afterwards.
class HelpSearch : public testing::Test {
protected:
    void SetUp() override
    {
        old_cwd = fs::current_path();
        const char* p = std::getenv("PATH");
        old_path = p ? p : "";
        const char* c = std::getenv("XDG_CACHE_HOME");
        old_cache = c ? c : "";
        char name[] = "/tmp/viewer_help_XXXXXX";
        root = mkdtemp(name);
        fs::create_directories(root / "here");
        fs::current_path(root / "here");
        setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
    }
    void TearDown() override
    {
        fs::current_path(old_cwd);
        setenv("PATH", old_path.c_str(), 1);
        setenv("XDG_CACHE_HOME", old_cache.c_str(), 1);
        platform::posix::installed_places.count = 0;
        fs::remove_all(root);
    }
    fs::path make_file(const fs::path& p, const std::string& text = "Keys: what they do\r\n")
    {
        fs::create_directories(p.parent_path());
        std::ofstream(p) << text;
        return p;
    }
    // Runs the viewer with the PATH and returns help_path ("" when none).
    std::string found_with_path(const std::string& path)
    {
        setenv("PATH", path.c_str(), 1);
        TestBook book;
        book.lines = numbered_lines(5);
        EXPECT_EQ(run_viewer_with(book, {}), -1);
        EXPECT_EQ(view.help_available, view.help_path.len > 0);
        return std::string(reinterpret_cast<const char*>(view.help_path.chars), view.help_path.len);
    }

    fs::path old_cwd;
    std::string old_path;
    std::string old_cache;
    fs::path root;
};

// The remembered searches: the cache file, and folders last changed long
// enough ago to be remembered.
class RememberedHelpSearch : public HelpSearch {
protected:
    fs::path cache_file() const { return root / "cache" / "bookview" / "help-search"; }

    // Its nanoseconds as now's: a folder made after another one was removed
    // may take its inode, and must not take its times too.
    static void settle(const fs::path& dir, time_t seconds_ago = 10)
    {
        timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        const timespec times[2] = {{0, UTIME_OMIT}, {now.tv_sec - seconds_ago, now.tv_nsec}};
        ASSERT_EQ(utimensat(AT_FDCWD, dir.c_str(), times, 0), 0);
    }

    // The cache's line for dir, saying the search found name there.
    static std::string cache_line(const fs::path& dir, time_t made, const std::string& name,
                                  long modified_ns_off = 0, ino_t inode_off = 0)
    {
        struct stat st;
        EXPECT_EQ(stat(dir.c_str(), &st), 0);
        return std::to_string(st.st_dev) + " " + std::to_string(st.st_ino + inode_off) + " " +
               std::to_string(st.st_mtim.tv_sec) + " " + std::to_string(st.st_mtim.tv_nsec + modified_ns_off) + " " +
               std::to_string(st.st_ctim.tv_sec) + " " + std::to_string(st.st_ctim.tv_nsec) + " " +
               std::to_string(made) + " 0 HELP.DOC\t" + name + "\n";
    }

    void write_cache(const std::string& text)
    {
        fs::create_directories(cache_file().parent_path());
        fs::remove(cache_file());
        std::ofstream(cache_file(), std::ios::binary) << text;
    }
};

constexpr char format_line[] = "bookview searched folders 1\n";

// A start after a cached one sees every change to the folders since.
TEST_F(RememberedHelpSearch, ChangesSinceTheLastStartAreSeen)
{
    struct Case {
        const char* change;
        std::function<void(const fs::path& a, const fs::path& b)> make;
        std::string shown;   // under the case's folder
    };
    const Case cases[] = {
        {"added before", [](const fs::path& a, const fs::path&) { std::ofstream(a / "HELP.DOC") << "x"; }, "a/HELP.DOC"},
        {"renamed in its folder", [](const fs::path&, const fs::path& b) { fs::rename(b / "help.doc", b / "HELP.DOC"); },
         "b/HELP.DOC"},
        {"renamed away", [](const fs::path&, const fs::path& b) { fs::rename(b / "help.doc", b / "help.txt"); }, ""},
        {"removed", [](const fs::path&, const fs::path& b) { fs::remove(b / "help.doc"); }, ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        const fs::path at = root / std::to_string(n++), a = at / "a", b = at / "b";
        fs::create_directories(a);
        make_file(b / "help.doc");
        settle(a);
        settle(b);
        const std::string path = a.string() + ":" + b.string();
        ASSERT_EQ(found_with_path(path), (b / "help.doc").string());
        ASSERT_TRUE(fs::exists(cache_file()));
        c.make(a, b);
        settle(a, 5);   // as if the change were older than the clock's grain
        settle(b, 5);
        EXPECT_EQ(found_with_path(path), c.shown.empty() ? "" : (at / c.shown).string());
    }
}

// An answer is taken only for a folder of that identity and times, and
// only when it had not changed for a while when it was searched: a change
// within the clock's grain would leave its times as they were.
TEST_F(RememberedHelpSearch, TrustedOnlyForTheSameFolderSettledWhenSearched)
{
    const fs::path b = root / "b";
    make_file(b / "HELP.DOC");
    settle(b);
    struct stat st;
    ASSERT_EQ(stat(b.c_str(), &st), 0);
    struct Case {
        const char* what;
        std::string line;   // saying b holds no help file
        bool trusted;
    };
    const Case cases[] = {
        {"settled", cache_line(b, time(nullptr), ""), true},
        {"searched within two seconds of its change", cache_line(b, st.st_mtim.tv_sec + 1, ""), false},
        {"modified since", cache_line(b, time(nullptr), "", 1), false},
        {"another folder", cache_line(b, time(nullptr), "", 0, 1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_cache(format_line + c.line);
        EXPECT_EQ(found_with_path(b.string()), c.trusted ? "" : (b / "HELP.DOC").string());
    }
}

// A cache file that is not wholly sound, or not the user's own, is not
// read at all; a pipe in its place does not hold up the start.
TEST_F(RememberedHelpSearch, DamagedOrForeignCacheIsIgnored)
{
    const fs::path b = root / "b";
    make_file(b / "HELP.DOC");
    settle(b);
    const std::string hiding = cache_line(b, time(nullptr), "");   // trusted, were it read
    std::string huge = format_line;
    while (huge.size() < 40000) huge += hiding;
    struct Case {
        const char* what;
        std::function<void()> plant;
    };
    const Case cases[] = {
        {"another format", [&] { write_cache("bookview searched folders 2\n" + hiding); }},
        {"a damaged line after it", [&] { write_cache(format_line + hiding + "12 x\tHELP.DOC\n"); }},
        {"a name the search cannot find",
         [&] { write_cache(format_line + hiding + cache_line(root, time(nullptr), "HELP.TXT")); }},
        {"cut short", [&] { write_cache(format_line + hiding.substr(0, hiding.size() - 1)); }},
        {"huge", [&] { write_cache(huge); }},
        {"another user's",
         [&] {
             write_cache(format_line + hiding);
             if (chown(cache_file().c_str(), geteuid() + 1, getegid()) != 0)   // not root: only as a link
                 fs::rename(cache_file(), root / "kept");
         }},
        {"a link to it",
         [&] {
             write_cache(format_line + hiding);
             fs::rename(cache_file(), root / "linked");
             fs::create_symlink(root / "linked", cache_file());
         }},
        {"a pipe",
         [&] {
             write_cache("");
             fs::remove(cache_file());
             ASSERT_EQ(mkfifo(cache_file().c_str(), 0600), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.plant();
        EXPECT_EQ(found_with_path(b.string()), (b / "HELP.DOC").string());
    }
}

// Where no cache can be written, every start searches and answers alike.
TEST_F(RememberedHelpSearch, UnwritableCacheChangesNothing)
{
    make_file(root / "not-a-folder");
    setenv("XDG_CACHE_HOME", (root / "not-a-folder").c_str(), 1);
    const fs::path b = root / "b";
    fs::create_directories(b);
    settle(b);
    EXPECT_EQ(found_with_path(b.string()), "");
    make_file(b / "HELP.DOC");
    EXPECT_EQ(found_with_path(b.string()), (b / "HELP.DOC").string());
}

TEST_F(HelpSearch, CurrentDirectoryFirst)
{
    make_file(root / "here" / "HELP.DOC");
    make_file(root / "bin" / "HELP.DOC");
    EXPECT_EQ(found_with_path((root / "bin").string()), (root / "here" / "HELP.DOC").string());
}

TEST_F(HelpSearch, ThenEachPathDirectoryInTurn)
{
    make_file(root / "b" / "HELP.DOC");
    make_file(root / "c" / "HELP.DOC");
    const std::string path = (root / "a").string() + ":" + (root / "b").string() + ":" + (root / "c").string();
    EXPECT_EQ(found_with_path(path), (root / "b" / "HELP.DOC").string());
}

TEST_F(HelpSearch, NameMatchedIgnoringCase)
{
    make_file(root / "b" / "Help.doc");
    EXPECT_EQ(found_with_path((root / "b").string()), (root / "b" / "Help.doc").string());
}

TEST_F(HelpSearch, DirectoriesDevicesAndPipesAreNotMatches)
{
    fs::create_directories(root / "a" / "HELP.DOC");
    fs::create_directories(root / "b");
    fs::create_symlink("/dev/zero", root / "b" / "HELP.DOC");
    fs::create_directories(root / "c");
    ASSERT_EQ(mkfifo((root / "c" / "HELP.DOC").c_str(), 0644), 0);
    const std::string path = (root / "a").string() + ":" + (root / "b").string() + ":" + (root / "c").string();
    EXPECT_EQ(found_with_path(path), "");
    make_file(root / "d" / "HELP.DOC");
    EXPECT_EQ(found_with_path(path + ":" + (root / "d").string()), (root / "d" / "HELP.DOC").string());
}

TEST_F(HelpSearch, TrailingSeparatorsEmptyAndRelativeEntries)
{
    make_file(root / "b" / "HELP.DOC");
    EXPECT_EQ(found_with_path("::" + (root / "b").string() + "/"), (root / "b" / "HELP.DOC").string());
    make_file(root / "here" / "sub" / "HELP.DOC");
    EXPECT_EQ(found_with_path("sub"), (root / "here" / "sub" / "HELP.DOC").string());
}

TEST_F(HelpSearch, NoHelpFile)
{
    EXPECT_EQ(found_with_path((root / "a").string()), "");
    EXPECT_FALSE(view.help_available);
}

TEST_F(HelpSearch, PathTooLongForTheFieldIsPassedOver)
{
    const fs::path deep = root / std::string(90, 'd');
    make_file(deep / "HELP.DOC");
    make_file(root / "b" / "HELP.DOC");
    EXPECT_EQ(found_with_path(deep.string() + ":" + (root / "b").string()), (root / "b" / "HELP.DOC").string());
}

TEST_F(HelpSearch, HelpFileShowsF1InTheTitleRow)
{
    make_file(root / "here" / "HELP.DOC");
    TestBook book;
    book.lines = numbered_lines(50);
    book.sections = {{"One", 1}, {"Two", 20}};
    ASSERT_EQ(run_viewer_with(book, {key('c')}), -1);
    EXPECT_EQ(script::row_text(1).substr(60), " F1, <M>enu, <I>nfo ");
}

// The installed help file counts only when "." and the PATH hold none (in
// any case); the title row offers F1 for it all the same.
TEST_F(HelpSearch, InstalledHelpFileComesAfterDotAndPath)
{
    const std::string share = (root / "share").string();
    make_file(root / "share" / "HELP.DOC", "Installed: help\r\n");
    struct Case {
        fs::path file;   // besides the installed one
        std::string shown;
    };
    const Case cases[] = {
        {"", "Installed: help"},
        {root / "b" / "help.Doc", "Path: help"},
        {root / "here" / "HELP.DOC", "Here: help"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        if (!c.file.empty()) make_file(c.file, c.shown + "\r\n");
        setenv("PATH", ((root / "a").string() + ":" + (root / "b").string()).c_str(), 1);
        platform::posix::installed_places = {{share.c_str()}, 1};
        TestBook book;
        book.lines = numbered_lines(50);
        book.sections = {{"One", 1}, {"Two", 20}};
        ASSERT_EQ(run_viewer_with(book, {key('c')}), -1);
        EXPECT_EQ(script::row_text(1).substr(60), " F1, <M>enu, <I>nfo ");
        EXPECT_EQ(script::run([] { show_help(); }), -1);
        EXPECT_EQ(script::row_text(3).substr(1, c.shown.size()), c.shown);
    }
}

TEST(StartUp, SectionNamesArePaddedToTheLongestTrimmedName)
{
    TestBook book;
    book.lines = numbered_lines(50);
    book.sections = {{"A    ", 1}, {"Long name  ", 10}, {"Mid", 20}};
    ASSERT_EQ(run_viewer_with(book, {}), -1);
    EXPECT_EQ(view.section_name_width, 9);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(::book().section_names[i].len, 9);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(::book().section_names[0].chars), 9), "A        ");
}

TEST(StartUp, OneSectionOrNoneOpensAtTheFirstPage)
{
    TestBook book;
    book.lines = numbered_lines(50);
    book.sections = {{"Only", 3}};
    ASSERT_EQ(run_viewer_with(book, {}), -1);
    EXPECT_EQ(script::row_text(2), row_of("Line 1"));
    EXPECT_NE(script::row_text(1).find("\x15-Only"), std::string::npos);
}

TEST(StartUp, MarginFromTheBook)
{
    TestBook book;
    book.lines = numbered_lines(5);
    book.settings = [](BookHeader& h) { h.left_margin = 3; };
    ASSERT_EQ(run_viewer_with(book, {}), -1);
    EXPECT_EQ(view.margin_blanks.len, 3);
    EXPECT_EQ(script::row_text(2), row_of("   Line 1"));
}

TEST(StartUp, QuitGivesBackTheConsoleColourOfBefore)
{
    TestBook book;
    book.lines = numbered_lines(5);
    script::reset(script::vga());
    platform::set_arguments(0, nullptr);
    attach_test_book(book);
    platform::con_set_text_attr(0x1E);
    script::push_key(key('q'));
    EXPECT_EQ(script::run([] { bookview_main(); }), 0);
    EXPECT_EQ(view.exit_attr, 0x1E);
    EXPECT_EQ(attrs_of(1), std::string(80, '\x1e'));
    EXPECT_EQ(attrs_of(25), std::string(80, '\x1e'));
    EXPECT_EQ(platform::con_where_x(), 1);
    EXPECT_EQ(platform::con_where_y(), 1);
    EXPECT_EQ(platform::con_text_attr(), 0x1E);
}

} // namespace
