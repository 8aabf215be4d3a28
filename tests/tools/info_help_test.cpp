// The information window and the help screen: frames, placing, colours, the
// help file's lines taken as they are, and the page given back afterwards.
#include <sys/stat.h>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>
#include "tests/support/no_hang.h"
#include "tests/tools/tools_fixture.h"

namespace {

constexpr uint8_t top_left_corner = 0xDA;
constexpr uint8_t bottom_right_corner = 0xD9;

class InfoHelpTest : public ToolsTest {
protected:
    // The screen's characters and colours, to compare before and after.
    static std::vector<uint8_t> cells(int rows = 25)
    {
        std::vector<uint8_t> all;
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= 80; ++c) {
                all.push_back(script::char_at(c, r));
                all.push_back(script::attr_at(c, r));
            }
        return all;
    }
    static std::string text_at(int col, int row, size_t length)
    {
        return script::row_text(row).substr(col - 1, length);
    }
};

TestBook book_with_info(std::vector<std::string> info)
{
    return book_of(numbered_lines(40), [info](BookHeader& h) {
        h.info_line_count = static_cast<uint8_t>(info.size());
        for (size_t i = 0; i < info.size(); ++i) h.info_lines[i].assign(info[i].c_str());
    });
}

TEST_F(InfoHelpTest, TheInfoWindowCentresTheBooksLinesInAFrame)
{
    const std::string widest(58, 'W');
    open_book(book_with_info({"Short", "", widest}));
    type("I");
    run_viewer_until_keys_run_out();
    // The window covers columns 8 to 72; its frame stands on columns 9 and 71.
    EXPECT_EQ(script::char_at(9, 6), top_left_corner);
    EXPECT_EQ(script::char_at(71, 20), bottom_right_corner);
    EXPECT_EQ(text_at(8, 8, 1), " ");
    EXPECT_EQ(text_at(38, 8, 5), "Short");   // 10 + (61 - 5) / 2
    EXPECT_EQ(text_at(10, 9, 61), std::string(61, ' '));
    EXPECT_EQ(text_at(11, 10, 58), widest);
    EXPECT_EQ(script::attr_at(38, 8), 0x1F);
    EXPECT_EQ(script::attr_at(9, 19), 0x1F);
}

TEST_F(InfoHelpTest, AfterItsKeyTheInfoWindowGivesThePageBack)
{
    for (const auto& profile : {script::vga(), script::mono_mda()}) {
        open_book(book_with_info({}), profile);
        run_viewer_until_keys_run_out();
        const std::vector<uint8_t> page = cells();

        open_book(book_with_info({}), profile);
        type("I");
        run_viewer_until_keys_run_out();
        EXPECT_EQ(script::char_at(9, 6), top_left_corner) << "an empty window still waits";
        EXPECT_EQ(script::attr_at(40, 12), profile.colour_display ? 0x1F : 0x07);

        open_book(book_with_info({}), profile);
        type("I");
        type("x");
        run_viewer_until_keys_run_out();
        EXPECT_EQ(cells(), page);
    }
}

class HelpTest : public InfoHelpTest {
protected:
    void show_help_file(const std::string& content, const script::DisplayProfile& profile = script::vga())
    {
        dir.put("HELP.DOC", content);
        open_book(book_of(numbered_lines(60)), profile);
        press(keys::f(1));
        run_viewer_until_keys_run_out();
    }
};

TEST_F(HelpTest, TopicsStandOutInYellowUpToTheFirstColon)
{
    show_help_file("Keys: move: up and down\r\nno colon here\r\n:leading colon\r\n");
    EXPECT_EQ(text_at(2, 3, 23), "Keys: move: up and down");
    for (int c = 2; c <= 6; ++c) EXPECT_EQ(script::attr_at(c, 3), 0x1E) << c;
    for (int c = 7; c <= 24; ++c) EXPECT_EQ(script::attr_at(c, 3), 0x1F) << c;
    for (int c = 2; c <= 14; ++c) EXPECT_EQ(script::attr_at(c, 4), 0x1F) << c;
    EXPECT_EQ(script::attr_at(2, 5), 0x1E);
    EXPECT_EQ(script::attr_at(3, 5), 0x1F);
}

TEST_F(HelpTest, TheFrameCarriesTheTitleAndTheKeyPrompt)
{
    for (const auto& profile : {script::vga(), script::mono_mda()}) {
        show_help_file("", profile);
        const uint8_t yellow = profile.colour_display ? 0x1E : 0x0E;
        EXPECT_EQ(script::char_at(1, 1), top_left_corner);
        EXPECT_EQ(script::char_at(80, 25), bottom_right_corner);
        EXPECT_EQ(text_at(38, 1, 6), " Help ");
        EXPECT_EQ(script::attr_at(38, 1), yellow);
        EXPECT_EQ(text_at(33, 25, 15), " Press any key ");
        EXPECT_EQ(script::attr_at(33, 25), yellow);
        for (int r = 2; r <= 24; ++r) EXPECT_EQ(text_at(2, r, 78), std::string(78, ' ')) << r;
        EXPECT_EQ(script::attr_at(40, 12), profile.colour_display ? 0x1F : 0x07);
    }
}

TEST_F(HelpTest, TheFirstScreenfulOfLinesIsShown)
{
    struct Case {
        script::DisplayProfile profile;
        int rows;
    } cases[] = {{script::vga(), 25}, {script::vga(true, 50), 50}};
    for (const Case& c : cases) {
        std::string file;
        for (int i = 1; i <= 60; ++i) file += "Topic " + std::to_string(i) + "\r\n";
        show_help_file(file, c.profile);
        const int shown = c.rows - 4;
        EXPECT_EQ(text_at(2, 3, 7), "Topic 1");
        const std::string last = "Topic " + std::to_string(shown) + " ";
        EXPECT_EQ(text_at(2, shown + 2, last.size()), last) << c.rows;
        EXPECT_EQ(text_at(2, c.rows - 1, 78), std::string(78, ' ')) << c.rows;
    }
}

// The file is outside input: every byte is a character cell, a control
// byte included; a line is cut inside the frame and at 255 characters.
TEST_F(HelpTest, TheFilesBytesAreShownAsCharactersInsideTheFrame)
{
    const std::string escape_line = "\x1b[2J\x07\x08\t\x0c\x7f\xff";
    show_help_file(escape_line + "\r\n" + std::string(100, 'L') + "\r\n" + std::string(300, 'X') +
                   "\r\nnext\nafter a lone line feed\rafter a lone return\r\n");
    EXPECT_EQ(text_at(2, 3, escape_line.size()), escape_line);
    EXPECT_EQ(text_at(2, 4, 79), std::string(78, 'L') + "\xB3");
    EXPECT_EQ(text_at(2, 5, 79), std::string(78, 'X') + "\xB3");
    EXPECT_EQ(text_at(2, 6, 5), "next ");
    EXPECT_EQ(text_at(2, 7, 22), "after a lone line feed");
    EXPECT_EQ(text_at(2, 8, 19), "after a lone return");
}

// A help file written on DOS ends at its Ctrl+Z: nothing after it is text.
TEST_F(HelpTest, ADosEndOfFileMarkEndsTheText)
{
    show_help_file("Keys: shown\r\nhalf\x1a line\r\nnever shown\r\n");
    EXPECT_EQ(text_at(2, 3, 12), "Keys: shown ");
    EXPECT_EQ(text_at(2, 4, 6), "half  ");
    EXPECT_EQ(text_at(2, 5, 78), std::string(78, ' '));
}

TEST_F(HelpTest, AfterItsKeyThePageAndStatusLineComeBack)
{
    open_book(book_of(numbered_lines(60)));
    run_viewer_until_keys_run_out();
    const std::vector<uint8_t> page = cells();
    dir.put("HELP.DOC", "Help: text\r\n");
    open_book(book_of(numbered_lines(60)));
    type("h");
    press(keys::space);
    run_viewer_until_keys_run_out();
    EXPECT_EQ(cells(), page);
}

TEST_F(HelpTest, AHelpFileThatIsADeviceOrAPipeCountsAsMissing)
{
    for (const char* what : {"/dev/zero", "pipe"}) {
        SCOPED_TRACE(what);
        std::filesystem::remove(dir.at("HELP.DOC"));
        if (std::string(what) == "pipe") ASSERT_EQ(mkfifo(dir.at("HELP.DOC").c_str(), 0644), 0);
        else std::filesystem::create_symlink(what, dir.at("HELP.DOC"));
        EXPECT_TRUE(returns_true_in_time([this] {
            open_book(book_of(numbered_lines(60)));
            type("H");
            run_viewer_until_keys_run_out();
            return status_row().substr(0, 41) == "  Cannot find HELP.DOC.  Press any key.  ";
        }));
    }
}

// Found at start and gone when asked for: the message gives the system's
// reason, and nothing of the status line shows after it.
TEST_F(HelpTest, AHelpFileGoneSinceTheStartIsReportedWithTheReason)
{
    struct Case {
        const char* what;
        std::function<void(const HostTestDir&)> change;
        std::string reason;
    } cases[] = {
        {"removed", [](const HostTestDir& d) { std::filesystem::remove(d.at("HELP.DOC")); },
         "No such file or directory"},
        {"a folder now",
         [](const HostTestDir& d) {
             std::filesystem::remove(d.at("HELP.DOC"));
             d.dir("HELP.DOC");
         },
         "Is a directory"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(dir.at("HELP.DOC"));
        dir.put("HELP.DOC", "Help: text\r\n");
        open_book(book_of(numbered_lines(60)));
        then([this, &c] {
            c.change(dir);
            type("h");
        });
        run_viewer_until_keys_run_out();
        const std::string message = "  Cannot find HELP.DOC: " + c.reason + ".  Press any key.  ";
        EXPECT_EQ(status_row(), message + std::string(80 - message.size(), ' ')) << c.what;
    }
}

TEST_F(HelpTest, WithoutAHelpFileAMessageSaysSo)
{
    open_book(book_of(numbered_lines(60)));
    type("H");
    run_viewer_until_keys_run_out();
    EXPECT_EQ(status_row().substr(0, 41), "  Cannot find HELP.DOC.  Press any key.  ");
}

} // namespace
