// Start-up and shut-down: the help file search along "." and the PATH, the
// section names padded to one width, and the screen given back at the end.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

// A scratch directory made the current one, with PATH set by the test;
// both are put back afterwards.
class HelpSearch : public testing::Test {
protected:
    void SetUp() override
    {
        old_cwd = fs::current_path();
        const char* p = std::getenv("PATH");
        old_path = p ? p : "";
        char name[] = "/tmp/viewer_help_XXXXXX";
        root = mkdtemp(name);
        fs::create_directories(root / "here");
        fs::current_path(root / "here");
    }
    void TearDown() override
    {
        fs::current_path(old_cwd);
        setenv("PATH", old_path.c_str(), 1);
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
    fs::path root;
};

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
