// Sending text to a file: the range question, the file name and file-exists
// questions, the output format byte for byte (the DOS bytes, and the
// terminal's UTF-8), Esc while writing, and the failures.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>
#include "tests/support/no_hang.h"
#include "tests/tools/tools_fixture.h"
#include "viewer/engine/view_state.h"
#include "viewer/tools/search_state.h"

namespace {

// The rules are told in the DOS form, the book's bytes with CR LF, which
// BOOKVIEW_EXPORT=cp437 gives on this target.
class ExportTest : public ToolsTest {
protected:
    ExportTest() { setenv("BOOKVIEW_EXPORT", "cp437", 1); }
    ~ExportTest() override { unsetenv("BOOKVIEW_EXPORT"); }

    // T, the range letter (or Enter), the file name and Enter.
    void export_to(const std::string& name, char range = 'W')
    {
        type("T");
        if (range) type(std::string(1, range)); else enter();
        type(name);
        enter();
    }
};

// What an export of these numbered lines writes.
std::string exported(int first, int last)
{
    std::string text = "\r\n\r\n";
    for (int i = first; i <= last; ++i) text += "Line " + std::to_string(i) + "\r\n";
    return text;
}

TEST_F(ExportTest, TheFileHoldsEachLineAsPlainTextByteForByte)
{
    const std::string lines[] = {
        "plain line",
        "\x06" "bold\x05 and \x10it\x11 and \x03un\x04",
        "-C-a comment line is left out",
        std::string("\0-\1C\1-\1x\2", 9),   // a picture line reading "-C-xx" is written
        "form\x0c" "feed",
        "~",
        "box \xC4\xCD\xB3\xDA\xFF\x80",
        "a\tb",
        "[Xprog]run",
    };
    open_book(book_of(std::vector<std::string>(std::begin(lines), std::end(lines)),
                      [](BookHeader& h) { h.left_margin = 2; h.phrases_packed = 0; }));
    export_to("out.txt");
    run_viewer_until_keys_run_out();
    EXPECT_EQ(dir.get("out.txt"),
              "\r\n\r\n"
              "  plain line\r\n"
              "  <bold> and <it> and <un>\r\n"
              "  -C-xx\r\n"
              "  form feed\r\n"
              "  \r\n"
              "  box \xC4\xCD\xB3\xDA\xFF\x80\r\n"
              "  a        b\r\n"
              "  [Xprog]run\r\n");
    EXPECT_NE(status_row().find("PgUp/Dn"), std::string::npos) << "no message on success";
}

// Without the setting: UTF-8 with LF, each character as the screen shows it.
class Utf8ExportTest : public ExportTest {
protected:
    Utf8ExportTest() { unsetenv("BOOKVIEW_EXPORT"); }
};

TEST_F(Utf8ExportTest, EachCharacterIsWrittenAsTheScreenShowsItInUtf8WithLineFeeds)
{
    const std::string lines[] = {
        "Gr\x81\xE1" "e, caf\x82 \x9C" "5 \xAB",
        "\xDA\xC4\xBF \x06" "bold\x05 \xB3 \xC0\xC4\xD9 form\x0c" "feed",
        "-C-a comment line is left out",
        "smile \x01 arrow \x1A\x1B no-break\xFF",
        // A picture: box corners, shades and the low codes' glyphs, which
        // stand for highlights and line ends in a text line (13 is escaped).
        std::string("\0\xC9\1\xCD\2\xBB\1 \1\x03\1\0\0" "3\1\x10\1\x11\1\x06\1 \1\xB0\1\xDB\2", 27),
        std::string("\0 \1\0\1-\1", 7),   // a picture cell of byte 0 shows as a blank
    };
    open_book(book_of(std::vector<std::string>(std::begin(lines), std::end(lines)),
                      [](BookHeader& h) { h.left_margin = 2; h.phrases_packed = 0; }));
    export_to("out.txt");
    run_viewer_until_keys_run_out();
    EXPECT_EQ(dir.get("out.txt"),
              "\n\n"
              "  Grüße, café £5 ½\n"
              "  ┌─┐ <bold> │ └─┘ form feed\n"
              "  smile ☺ arrow →← no-break\u00A0\n"
              "  ╔══╗ ♥♪►◄♠ ░██\n"
              "    -\n");
}

TEST_F(Utf8ExportTest, AppendingAddsTheSameForm)
{
    open_book(book_of({"\x81"}, [](BookHeader& h) { h.phrases_packed = 0; }));
    dir.put("notes.txt", "earlier\n");
    export_to("notes.txt");
    enter();   // the offered A
    run_viewer_until_keys_run_out();
    EXPECT_EQ(dir.get("notes.txt"), "earlier\n\n\nü\n");
}

TEST_F(ExportTest, AWideMarginKeepsEveryCharacterOfALongLine)
{
    const std::string longest(255, 'x');
    open_book(book_of({longest}, [](BookHeader& h) { h.left_margin = 80; }));
    export_to("wide.txt");
    run_viewer_until_keys_run_out();
    EXPECT_EQ(dir.get("wide.txt"), "\r\n\r\n" + std::string(80, ' ') + longest + "\r\n");
}

TEST_F(ExportTest, TheRangeIsTheWholeBookTheSectionTheScreenOrTheMarkedBlock)
{
    struct Case {
        const char* what;
        bool sections;
        std::vector<uint16_t> keys_before;   // character keys or BIOS keys
        char range;                          // 0: Enter
        int first, last;
    } cases[] = {
        {"whole book", false, {}, 'W', 1, 60},
        {"Enter without a mark is S, and S without sections is W", false, {}, 0, 1, 60},
        {"the section at the top", true, {'C', '+', '+'}, 'S', 30, 44},
        {"the lines before the first section count as the first", true, {'C'}, 'S', 15, 29},
        {"the screen", false, {keys::down, keys::down}, 'C', 3, 25},
        {"the screen at the end of the book", false, {keys::end}, 'C', 38, 60},
        {"Enter with a mark is M", false, {'B', keys::down, keys::down}, 0, 23, 25},
    };
    for (const Case& c : cases) {
        open_book(book_of(numbered_lines(60), {},
                          c.sections ? Sections{{"One", 15}, {"Two", 30}, {"Three", 45}} : Sections{}));
        for (uint16_t k : c.keys_before) {
            if (k < 256) type(std::string(1, char(k))); else press(k);
        }
        export_to("range.txt", c.range);
        run_viewer_until_keys_run_out();
        EXPECT_EQ(dir.get("range.txt"), exported(c.first, c.last)) << c.what;
        std::filesystem::remove(dir.at("range.txt"));
    }
}

TEST_F(ExportTest, MarkedWithoutABlockSaysSoAndAsksNoFileName)
{
    open_book(book_of(numbered_lines(30)));
    type("T");
    type("M");
    enter();   // the message's key
    run_viewer_until_keys_run_out();
    EXPECT_TRUE(saw_status("  No text has been marked.  Press \"B\" to mark a block.  Press any key.  "));
    EXPECT_FALSE(saw_status(" Filename to send to: "));
    EXPECT_EQ(answer_key, answer_cancelled);
    EXPECT_NE(status_row().find("PgUp/Dn"), std::string::npos);
}

TEST_F(ExportTest, TheRangeQuestionStopsAGrowingMark)
{
    open_book(book_of(numbered_lines(60)));
    type("B");
    press(keys::down);
    type("T");
    esc();
    press(keys::down);
    press(keys::down);
    run_viewer_until_keys_run_out();
    EXPECT_TRUE(view.mark_on);
    EXPECT_FALSE(view.mark_growing);
    EXPECT_EQ(view.mark_first, 23);
    EXPECT_EQ(view.mark_last, 24);
}

TEST_F(ExportTest, AnExistingFileIsAppendedToOrOverwrittenAndTheAnswersAreRemembered)
{
    open_book(book_of(numbered_lines(2)));
    dir.put("book.txt", "earlier\r\n");
    export_to("book.txt");
    enter();                 // the offered A
    then([this] {
        type("T");
        type("W");
        enter();             // the offered file name
        enter();
    });
    run_viewer_until_keys_run_out();
    EXPECT_TRUE(saw_status(" Filename to send to: book.txt "));
    EXPECT_EQ(dir.get("book.txt"), "earlier\r\n" + exported(1, 2) + exported(1, 2));

    open_book(book_of(numbered_lines(2)));
    export_to("book.txt");
    type("o");
    then([this] {
        export_to("book.txt");
        esc();               // writes nothing
        // A file that is not there is created, whatever the last answer was.
        export_to("new.txt");
    });
    run_viewer_until_keys_run_out();
    EXPECT_TRUE(saw_status(" File already exists, <A>ppend or <O>verwrite ? (or Esc) A "));
    EXPECT_TRUE(saw_status(" File already exists, <A>ppend or <O>verwrite ? (or Esc) O "));
    EXPECT_EQ(dir.get("book.txt"), exported(1, 2));
    EXPECT_EQ(dir.get("new.txt"), exported(1, 2));
}

TEST_F(ExportTest, TheStatusRowNamesTheFileWhileSending)
{
    open_book(book_of(numbered_lines(3)));
    std::string banner;
    script::on_poll([&] {
        const std::string row = script::row_text(25);
        if (row.rfind(" . . . sending", 0) == 0) banner = row.substr(0, 32);
    });
    export_to("Out.txt");
    run_viewer_until_keys_run_out();
    EXPECT_EQ(banner.substr(0, 31), " . . . sending text to OUT.TXT ");
}

// A file's content as a failure shows it: a long one by its size.
std::string shown(const std::string& content)
{
    return content.size() < 64 ? content : std::to_string(content.size()) + " bytes";
}

// The names in the test folder, each with what it is: a link with the name
// it leads to, a file with its content, mode and inode.
std::map<std::string, std::string> folder_state(const HostTestDir& dir)
{
    std::map<std::string, std::string> state;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path)) {
        const std::string name = entry.path().filename();
        struct stat st;
        lstat(entry.path().c_str(), &st);
        if (S_ISLNK(st.st_mode)) state[name] = "link to " + std::filesystem::read_symlink(entry.path()).string();
        else if (S_ISREG(st.st_mode))
            state[name] = shown(dir.get(name)) + " mode " + std::to_string(st.st_mode & 07777) + " inode " +
                          std::to_string(st.st_ino);
        else state[name] = "other";
    }
    return state;
}

// Esc while the lines are written: the disk is as it was before the export,
// whatever the name led to.
TEST_F(ExportTest, EscWhileWritingLeavesTheDiskAsItWas)
{
    const bool device = mknod("null-device", S_IFCHR | 0666, makedev(1, 3)) == 0;
    struct Case {
        const char* what;
        const char* name;
        std::function<void()> make;   // what is there before
        char answer;
    } cases[] = {
        {"a file it created", "new.txt", [] {}, 0},
        {"a file it overwrote", "old.txt", [this] { dir.put("old.txt", "old content\r\n", 0640); }, 'O'},
        {"a link to the file it overwrote", "link.txt",
         [this] {
             dir.put("target.txt", "linked content\r\n");
             std::filesystem::create_symlink("target.txt", dir.at("link.txt"));
         },
         'O'},
        {"a second name of the file it overwrote", "one.txt",
         [this] {
             dir.put("one.txt", "shared content\r\n");
             std::filesystem::create_hard_link(dir.at("one.txt"), dir.at("two.txt"));
         },
         'O'},
        {"a file it appended to", "log.txt", [this] { dir.put("log.txt", "kept\r\nas it was"); }, 'A'},
        {"a device", "null-device", [] {}, 'O'},
    };
    for (const Case& c : cases) {
        if (std::string(c.name) == "null-device" && !device) continue;
        c.make();
        const auto before = folder_state(dir);
        open_book(book_of(numbered_lines(3000)));
        export_to(c.name);
        if (c.answer) type(std::string(1, c.answer));
        // Esc arrives after 500 lines, when several buffers have gone out.
        int sending_polls = 0;
        uintmax_t size_before_esc = 0;
        script::on_poll([&] {
            if (script::row_text(25).rfind(" . . . sending", 0) != 0) return;
            if (++sending_polls == 1) script::push_key_after_polls(keys::esc, 500);
            if (sending_polls == 500 && c.answer == 'A') size_before_esc = std::filesystem::file_size(dir.at(c.name));
        });
        run_viewer_until_keys_run_out();
        EXPECT_EQ(script::keys_left(), 0u) << c.what;
        if (c.answer == 'A') {
            EXPECT_GT(size_before_esc, dir.get(c.name).size()) << "appended, then cut back";
        }
        EXPECT_EQ(folder_state(dir), before) << c.what;
        EXPECT_NE(status_row().find("PgUp/Dn"), std::string::npos) << c.what;
        EXPECT_EQ(script::row_text(2).substr(0, 6), "Line 1") << c.what;
        for (const auto& [name, what] : before)
            if (name != "null-device") std::filesystem::remove(dir.at(name));
    }
}

// A completed overwrite replaces the file a name leads to, with its mode:
// a link stays a link, another name of the old file keeps the old file.
TEST_F(ExportTest, AnOverwriteReplacesTheFileTheNameLeadsToAndKeepsItsMode)
{
    struct Case {
        const char* what;
        const char* name;
        const char* written;        // the name the new text is under
        const char* untouched;      // a name that keeps the old text, if any
        std::function<void()> make;
    } cases[] = {
        {"a file", "old.txt", "old.txt", nullptr, [this] { dir.put("old.txt", "old\r\n", 0640); }},
        {"a link", "link.txt", "sub/target.txt", nullptr,
         [this] {
             dir.dir("sub");
             dir.put("sub/target.txt", "old\r\n", 0640);
             std::filesystem::create_symlink("sub/target.txt", dir.at("link.txt"));
         }},
        {"a dangling link", "dangling.txt", "sub/missing.txt", nullptr,
         [this] {
             dir.dir("sub");
             std::filesystem::create_symlink("sub/missing.txt", dir.at("dangling.txt"));
         }},
        {"a second name", "one.txt", "one.txt", "two.txt",
         [this] {
             dir.put("one.txt", "old\r\n", 0640);
             std::filesystem::create_hard_link(dir.at("one.txt"), dir.at("two.txt"));
         }},
    };
    const mode_t mask = umask(022);
    for (const Case& c : cases) {
        c.make();
        open_book(book_of(numbered_lines(2)));
        export_to(c.name);
        type("O");
        run_viewer_until_keys_run_out();
        EXPECT_EQ(dir.get(c.written), exported(1, 2)) << c.what;
        struct stat st;
        ASSERT_EQ(lstat(dir.at(c.name).c_str(), &st), 0) << c.what;
        const bool link = std::string(c.name) != c.written;
        EXPECT_EQ(S_ISLNK(st.st_mode), link) << c.what;
        ASSERT_EQ(stat(dir.at(c.written).c_str(), &st), 0) << c.what;
        EXPECT_EQ(st.st_mode & 07777, std::string(c.what) == "a dangling link" ? 0644u : 0640u) << c.what;
        if (c.untouched) {
            EXPECT_EQ(dir.get(c.untouched), "old\r\n") << c.what;
        }
        std::filesystem::remove_all(dir.path + "/sub");
        for (const auto& [name, what] : folder_state(dir)) std::filesystem::remove(dir.at(name));
    }
    umask(mask);
}

// A folder that takes no new name (not writable by the user) still has a
// writable file in it overwritten, in place.
TEST_F(ExportTest, AFileInAFolderThatTakesNoNewNameIsOverwrittenInPlace)
{
    dir.dir("fixed");
    dir.put("fixed/old.txt", "old\r\n", 0666);
    chmod(dir.path.c_str(), 0755);
    chmod(dir.at("fixed").c_str(), 0555);
    open_book(book_of(numbered_lines(2)));
    export_to("fixed/old.txt");
    type("O");
    const bool root = geteuid() == 0;   // root writes in any folder: be another user meanwhile
    if (root) {
        ASSERT_EQ(seteuid(65534), 0);
    }
    run_viewer_until_keys_run_out();
    if (root) {
        ASSERT_EQ(seteuid(0), 0);
    }
    chmod(dir.at("fixed").c_str(), 0755);
    EXPECT_EQ(dir.get("fixed/old.txt"), exported(1, 2));
}

TEST_F(ExportTest, AFailingWriteIsReportedAndTheViewerGoesOn)
{
    open_book(book_of(numbered_lines(200)));
    export_to("/dev/full");
    type("O");
    then([this] {
        enter();   // the message's key
        type("F");
        type("Line 150");
        enter();
        enter();
    });
    run_viewer_until_keys_run_out();
    EXPECT_TRUE(saw_status("  File write error: No space left on device.  Press any key.  "));
    EXPECT_EQ(search.next_line, 151);
}

TEST_F(ExportTest, TheFileNameIsUsedAsTypedTildeAndLengthIncluded)
{
    dir.dir("home/books");   // a folder the root folder lacks, so nothing lands there
    dir.dir("home/B\xc3\xbc" "cher");
    const char* home = std::getenv("HOME");
    const std::string saved_home = home ? home : "";
    setenv("HOME", dir.at("home").c_str(), 1);
    const std::string long_name = std::string(70, 'n') + ".txt";
    struct Case {
        std::string typed;
        std::string written;   // in the test folder
    } cases[] = {
        {"~/books/notes.txt", "home/books/notes.txt"},
        {long_name, long_name},
        {"~notes.txt", "~notes.txt"},   // only "~/" names the home folder
        {"~/B\x81" "cher/notes.txt", "home/B\xc3\xbc" "cher/notes.txt"},   // typed in code page 437
    };
    for (const Case& c : cases) {
        open_book(book_of(numbered_lines(2)));
        export_to(c.typed);
        run_viewer_until_keys_run_out();
        EXPECT_EQ(dir.get(c.written), exported(1, 2)) << c.typed;
    }
    if (home) setenv("HOME", saved_home.c_str(), 1); else unsetenv("HOME");
}

TEST_F(ExportTest, APipeNeverHoldsTheViewer)
{
    ASSERT_EQ(mkfifo(dir.at("pipe").c_str(), 0644), 0);
    // Nobody reads it: it cannot be written.
    EXPECT_TRUE(returns_true_in_time([this] {
        open_book(book_of(numbered_lines(3)));
        export_to("pipe");
        type("O");
        run_viewer_until_keys_run_out();
        return status_row().rfind("  Cannot create pipe: No such device or address.  Press any key.  ", 0) == 0;
    }));
    // Its reader stops: Esc while the pipe takes nothing cancels the export.
    EXPECT_TRUE(returns_true_in_time([this] {
        const int reader = open("pipe", O_RDONLY | O_NONBLOCK);
        open_book(book_of(numbered_lines(10000)));
        export_to("pipe");
        type("O");
        press_esc_when_pipe_stalls(reader);
        run_viewer_until_keys_run_out();
        return status_row().find("PgUp/Dn") != std::string::npos && !saw_status("  File write error");
    }));
    struct stat st;
    EXPECT_TRUE(stat(dir.at("pipe").c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) << "a pipe is never deleted";
}

TEST_F(ExportTest, AFileThatCannotBeCreatedIsNamedInTheMessage)
{
    dir.put("locked.txt", "keep", 0444);
    dir.dir("folder");
    const std::string long_name = "nodir/" + std::string(60, 'n') + ".txt";
    struct Case {
        std::string name;
        char answer;
        std::string shown;    // the name as the message gives it: empty for the name itself
        std::string reason;   // the system's, after the name
    } cases[] = {{"", 0, "", ""},
                 {"nodir/x.txt", 0, "", ": No such file or directory"},
                 {"locked.txt", 'O', "", ": Access denied"},
                 {"locked.txt", 'A', "", ": Access denied"},
                 {"folder", 0, "", ": Is a directory"},
                 // Shortened in its middle, so that the key prompt still shows.
                 {long_name, 0, "nodir/nn...nnn.txt", ": No such file or directory"}};
    for (const Case& c : cases) {
        open_book(book_of(numbered_lines(3)));
        export_to(c.name);
        if (c.answer) type(std::string(1, c.answer));
        run_viewer_until_keys_run_out();
        const std::string message =
            "  Cannot create " + (c.shown.empty() ? c.name : c.shown) + c.reason + ".  Press any key.  ";
        ASSERT_LE(message.size(), 80u);
        EXPECT_EQ(status_row(), message + std::string(80 - message.size(), ' ')) << c.name;
    }
    EXPECT_EQ(dir.get("locked.txt"), "keep");
    EXPECT_FALSE(dir.has("nodir"));
}

} // namespace
