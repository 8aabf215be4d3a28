// Printing through the printer channel, which the tests point at a file:
// the printer's codes, pages and headings byte for byte, the questions, and
// what stops a printout.
#include <fcntl.h>
#include <sys/stat.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include "platform/pc/model.h"
#include "tests/support/no_hang.h"
#include "tests/tools/tools_fixture.h"
#include "viewer/tools/printing.h"

namespace {

const std::string crlf = "\r\n";

// The heading of a page: its number right-aligned in 73 columns and a full
// stop, then five empty lines.
std::string heading(int page)
{
    const std::string number = std::to_string(page);
    std::string text = std::string(73 - number.size(), ' ') + number + "." + crlf;
    for (int i = 0; i < 5; ++i) text += crlf;
    return text;
}

std::string empty_lines(int n)
{
    std::string text;
    for (int i = 0; i < n; ++i) text += crlf;
    return text;
}

std::string page_length_code(int lines) { return std::string("\x1b" "C") + char(lines); }

class PrintingTest : public ToolsTest {
protected:
    std::string paper = dir.at("printer.out");
    PrintingTest() { setenv("BOOKVIEW_PRINTER", paper.c_str(), 1); }
    ~PrintingTest() override { unsetenv("BOOKVIEW_PRINTER"); }

    // P and the answers: printer type, range, page length, pause, line drawing
    // (0 for Enter, or a string to type).
    void print(char type_key, char range, const std::string& length, char pause = 0, char lines = 0)
    {
        type("P");
        answer(type_key);
        answer(range);
        if (!length.empty()) type(length);
        enter();
        answer(pause);
        answer(lines);
    }
    void answer(char key)
    {
        if (key) type(std::string(1, key)); else enter();
    }
    std::string printed() const { return dir.get("printer.out"); }
};

TEST_F(PrintingTest, ByDefaultADotMatrixPrinterGetsPagesOf66Lines)
{
    open_book(book_of({"first", "second"}));
    print(0, 'W', "");
    run_viewer_until_keys_run_out();
    EXPECT_EQ(printed(), page_length_code(66) + heading(1) + "first" + crlf + "second" + crlf + empty_lines(58));
    EXPECT_EQ(page_length_code(66), "\x1b" "C\x42");
}

TEST_F(PrintingTest, HighlightsBecomeThePrintersOwnCodes)
{
    struct Case {
        char type;
        std::string prefix;   // sent before the first page
        std::string line;
    } cases[] = {
        {'H', "", "\x1b(s5Bbold\x1b(s0B \x1b(s1Sital\x1b(s0S \x1b&dDund\x1b&d@"},
        {'E', page_length_code(13), "\x1b" "Ebold\x1b" "F \x1b" "4ital\x1b" "5 \x1b-\x01und\x1b-" + std::string(1, '\0')},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(paper);
        open_book(book_of({"\x06" "bold\x05 \x10ital\x11 \x03und\x04"}, [](BookHeader& h) { h.left_margin = 2; }));
        type("B");   // the marked block: no empty lines after it
        print(c.type, 'M', "13");
        run_viewer_until_keys_run_out();
        EXPECT_EQ(printed(), c.prefix + heading(1) + "  " + c.line + crlf) << c.type;
    }
}

TEST_F(PrintingTest, AWideMarginKeepsEveryCharacterOfALongLine)
{
    const std::string longest(255, 'x');
    open_book(book_of({longest}, [](BookHeader& h) { h.left_margin = 80; }));
    type("B");
    print(0, 'M', "13");
    run_viewer_until_keys_run_out();
    EXPECT_EQ(printed(), page_length_code(13) + heading(1) + std::string(80, ' ') + longest + crlf);
}

TEST_F(PrintingTest, LineDrawingCharactersCanBePrintedAsPlainAscii)
{
    const std::string drawing = "\xC4\xCD\xB3\xBA\xBF\xBB\xDA\xC9\xC0\xC8\xD9\xBC\xC5\xCE\xCC\xB9\xC3\xB4\xC2\xC1\xDB";
    struct Case {
        char answer;
        std::string line;
    } cases[] = {
        {'N', drawing},
        {'Y', "--||++++++++++++++\xC2\xC1\xDB"},   // the upper and lower tees and blocks stay
    };
    for (const Case& c : cases) {
        std::filesystem::remove(paper);
        open_book(book_of({drawing}, [](BookHeader& h) { h.phrases_packed = 0; }));
        type("B");
        print(0, 'M', "13", 0, c.answer);
        run_viewer_until_keys_run_out();
        EXPECT_EQ(printed(), page_length_code(13) + heading(1) + c.line + crlf) << c.answer;
        EXPECT_EQ(printing.alt_line_chars, c.answer == 'Y');
    }
}

TEST_F(PrintingTest, PagesBreakAfterTheirTextLinesAndTheLastIsFilledWithoutAFormFeed)
{
    // Page length 13: six heading lines, one text line, six empty lines.
    open_book(book_of({"one", "-C-not printed, not counted", "two", "three"}));
    print(0, 'W', "13");
    run_viewer_until_keys_run_out();
    EXPECT_EQ(printed(), page_length_code(13) + heading(1) + "one" + crlf + "\f" + heading(2) + "two" + crlf +
                             "\f" + heading(3) + "three" + crlf + empty_lines(6));
}

TEST_F(PrintingTest, TheHiddenCharacterAndAFormFeedStartNewPages)
{
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        Sections sections;
        std::string pages;   // after the initial code
    } cases[] = {
        {"the hidden character before each section but the first", {"~", "a", "~", "b"}, {{"Only", 2}},
         heading(1) + crlf + "a" + crlf + "\f" + heading(2) + crlf + "b" + crlf + empty_lines(12)},
        {"the hidden character on an empty page does nothing", {"~x"}, {},
         heading(1) + "x" + crlf + empty_lines(13)},
        {"a form feed breaks even an empty page", {"a", "~\x0c" "b"}, {},
         heading(1) + "a" + crlf + "\f" + heading(2) + "\f" + heading(3) + "b" + crlf + empty_lines(13)},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(paper);
        open_book(book_of(c.lines, {}, c.sections));
        print(0, 'W', "20");
        run_viewer_until_keys_run_out();
        EXPECT_EQ(printed(), page_length_code(20) + c.pages) << c.what;
    }
}

TEST_F(PrintingTest, APageLengthOutside13To199OrNotANumberAsksAgain)
{
    open_book(book_of({"text"}));
    type("P");
    enter();
    for (const char* length : {"abc", "12", "200", "-5", "99999", "13"}) {
        type("W");
        type(length);
        enter();
    }
    enter();
    enter();
    run_viewer_until_keys_run_out();
    // What the prompt offered each time the range question had been answered.
    std::vector<std::string> offered;
    for (size_t i = 0; i + 1 < status_rows.size(); ++i) {
        if (status_rows[i].rfind(" <W>hole", 0) != 0) continue;
        for (size_t j = i + 1; j < status_rows.size(); ++j) {
            if (status_rows[j].rfind(" Printing page length: ", 0) == 0) {
                const std::string field = status_rows[j].substr(23, 8);
                offered.push_back(field.substr(0, field.find(' ')));
                break;
            }
        }
    }
    // A negative number is a number, 12 or less; one too large for a page
    // length counts as no number.
    EXPECT_EQ(offered, (std::vector<std::string>{"66", "66", "12", "200", "-5", "66"}));
    EXPECT_EQ(printed(), page_length_code(13) + heading(1) + "text" + crlf + empty_lines(6));
}

// Keys typed during a printout would be taken by its look for Esc: the
// answers to "Continue with next page" are typed once it waits.
TEST_F(PrintingTest, PausingAsksBeforeEachNextPageAndNStopsThere)
{
    open_book(book_of({"one", "two", "three"}));
    print(0, 'W', "13", 'Y');
    then([this] {
        esc();     // ignored at a yes/no question
        type("y");
    });
    then([this] { type("N"); });
    run_viewer_until_keys_run_out();
    EXPECT_EQ(printed(), page_length_code(13) + heading(1) + "one" + crlf + "\f" + heading(2) + "two" + crlf + "\f");
    EXPECT_TRUE(saw_status(" Pause after each page ? (Y/N) N "));
    EXPECT_TRUE(saw_status(" Continue with next page ? (Y/N) Y "));
    EXPECT_TRUE(saw_status("  PRINTING (press Esc to cancel)  "));
    EXPECT_FALSE(printing.continue_answer);
}

TEST_F(PrintingTest, LaterPrintoutsOfferTheLastAnswers)
{
    open_book(book_of({"one", "two"}));
    print(0, 'W', "13", 'Y', 'Y');
    then([this] { type("N"); });   // continue: no
    then([this] {
        type("P");
        type("H");
        type("W");
        type("13");
        enter();
        type("Y");   // pause
        enter();     // line drawing: the offered Y
    });
    then([this] { type("Y"); });   // continue: yes, after the offered N
    run_viewer_until_keys_run_out();
    EXPECT_EQ(printed(), page_length_code(13) + heading(1) + "one" + crlf + "\f" +
                             heading(1) + "one" + crlf + "\f" + heading(2) + "two" + crlf + empty_lines(6));
    EXPECT_TRUE(saw_status(" Continue with next page ? (Y/N) N "));
    EXPECT_TRUE(saw_status(" Use alternative line drawing characters ? (Y/N) Y "));
    std::vector<std::string> offered_lengths;
    size_t pause_questions = 0;
    for (const std::string& row : status_rows) {
        if (row.rfind(" Pause after each page ? (Y/N) N ", 0) == 0) ++pause_questions;
        if (row.rfind(" Printing page length: 66 ", 0) == 0) offered_lengths.push_back(row);
    }
    EXPECT_EQ(pause_questions, 2u);
    EXPECT_EQ(offered_lengths.size(), 2u) << "each printer type choice offers 66 again";
}

TEST_F(PrintingTest, APrinterThatIsNotReadyGetsTheBellAndAMessage)
{
    setenv("BOOKVIEW_PRINTER", dir.at("no/such/port").c_str(), 1);
    open_book(book_of({"text"}));
    type("P");
    run_viewer_until_keys_run_out();
    EXPECT_EQ(status_row().substr(0, 38), "  Printer not ready.  Press any key.  ");
    EXPECT_EQ(platform::pc().bells, 1u);
}

TEST_F(PrintingTest, APrinterThatRefusesTheTextStopsThePrintoutAndSaysSo)
{
    setenv("BOOKVIEW_PRINTER", "/dev/full", 1);
    open_book(book_of(numbered_lines(100)));
    print(0, 'W', "");
    run_viewer_until_keys_run_out();
    EXPECT_EQ(status_row().substr(0, 52), "  Printer error: printing stopped.  Press any key.  ");
}

TEST_F(PrintingTest, APipeWithoutAReaderIsNotReadyAndEscStopsOneWhoseReaderStops)
{
    ASSERT_EQ(mkfifo(dir.at("pipe").c_str(), 0644), 0);
    setenv("BOOKVIEW_PRINTER", dir.at("pipe").c_str(), 1);
    EXPECT_TRUE(returns_true_in_time([this] {
        open_book(book_of({"text"}));
        type("P");
        run_viewer_until_keys_run_out();
        return status_row().substr(0, 38) == "  Printer not ready.  Press any key.  ";
    }));
    EXPECT_TRUE(returns_true_in_time([this] {
        const int reader = open(dir.at("pipe").c_str(), O_RDONLY | O_NONBLOCK);
        open_book(book_of(numbered_lines(10000)));
        print(0, 'W', "");
        press_esc_when_pipe_stalls(reader);
        run_viewer_until_keys_run_out();
        return status_row().find("PgUp/Dn") != std::string::npos && !saw_status("  Printer error");
    }));
}

TEST_F(PrintingTest, EscAtAQuestionPrintsNothing)
{
    struct Case {
        const char* what;
        std::vector<std::string> keys;   // "\x1b" is Esc, "\r" Enter
    } cases[] = {
        {"printer type", {"\x1b"}},
        {"range", {"\r", "\x1b"}},
        {"page length", {"\r", "W", "\x1b"}},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(paper);
        open_book(book_of({"text"}));
        type("P");
        for (const std::string& k : c.keys) type(k);
        run_viewer_until_keys_run_out();
        EXPECT_EQ(printed(), "") << c.what;
        EXPECT_NE(status_row().find("PgUp/Dn"), std::string::npos) << c.what;
    }
}

TEST_F(PrintingTest, EscWhilePrintingStopsAfterTheCurrentLine)
{
    open_book(book_of(numbered_lines(3000)));
    print(0, 'W', "");
    int printing_polls = 0;
    script::on_poll([&] {
        if (script::row_text(25).rfind("  PRINTING (press Esc to cancel)  ", 0) != 0) return;
        if (++printing_polls == 1) script::push_key_after_polls(keys::esc, 100);
    });
    run_viewer_until_keys_run_out();
    const std::string out = printed();
    const std::string tail = "Line 100" + crlf;
    ASSERT_GE(out.size(), tail.size());
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail) << "no page filled, no code sent";
    EXPECT_NE(status_row().find("PgUp/Dn"), std::string::npos);
}

} // namespace
