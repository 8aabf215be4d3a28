// The search: the prompt and the scope question, the scan with its progress
// figure and Esc, the placing of a hit and the cells that show it, repeat
// searches and the four unsuccessful messages.
#include <string>
#include <vector>
#include "book/phrase_table.h"
#include "tests/tools/tools_fixture.h"
#include "viewer/engine/view_state.h"
#include "viewer/tools/search_state.h"

namespace {

constexpr uint8_t found_colour = 0x30;

class SearchTest : public ToolsTest {
protected:
    // F, the text, Enter, then the scope letter or Enter for the default.
    void search_for(const std::string& text, char scope = 0)
    {
        type("F");
        type(text);
        enter();
        if (scope) type(std::string(1, scope)); else enter();
    }

    // The status row whenever a timed message shows, the length of its wait
    // and the colour of its first character.
    std::vector<std::string> messages;
    std::vector<uint16_t> waits;
    std::vector<uint8_t> message_colours;
    void record_messages()
    {
        script::on_delay([this](uint16_t ms) {
            const std::string row = script::row_text(25);
            messages.push_back(row);
            waits.push_back(ms);
            message_colours.push_back(script::attr_at(int(row.find('-')) + 1, 25));
        });
    }
};

// What the phrase table's phrase of code stands for.
std::string text_of_phrase(uint8_t code)
{
    return std::string(reinterpret_cast<const char*>(phrase_of(code).chars), phrase_of(code).length());
}

std::vector<int> span(int first, int last)
{
    std::vector<int> columns;
    for (int c = first; c <= last; ++c) columns.push_back(c);
    return columns;
}

std::string centred(const std::string& text)
{
    const size_t left = (80 - text.size()) / 2;
    return std::string(left, ' ') + text + std::string(80 - left - text.size(), ' ');
}

TEST_F(SearchTest, AHitStandsOnRow12OrOnItsOwnRowNearTheStart)
{
    struct Case {
        uint16_t hit;
        uint16_t top;
        int row;
    } cases[] = {{1, 1, 2}, {10, 1, 11}, {11, 1, 12}, {40, 30, 12}};
    for (const Case& c : cases) {
        std::vector<std::string> lines = numbered_lines(100);
        lines[c.hit - 1] = "the Target here";
        open_book(book_of(lines));
        search_for("tARGET");
        run_viewer_until_keys_run_out();
        EXPECT_EQ(view.top_line, c.top) << c.hit;
        EXPECT_EQ(columns_in(c.row, found_colour), span(5, 10)) << c.hit;
        EXPECT_EQ(search.next_line, c.hit + 1) << c.hit;
    }
}

// The cells are those in which the page shows the matched characters.
TEST_F(SearchTest, TheHighlightFollowsTheDisplayRules)
{
    const uint8_t phrase_code = 130;
    const std::string phrase_text = text_of_phrase(phrase_code);
    struct Case {
        const char* what;
        std::string line;
        std::string text;
        int scroll;
        std::vector<int> columns;
    } cases[] = {
        {"plain", "abc Needle xyz", "needle", 0, span(7, 12)},
        {"after -C-", "-C-abc needle", "needle", 0, span(7, 12)},
        {"after a launch marker", "[Xprog arg]see needle", "needle", 0, span(7, 12)},
        {"inside a launch marker", "[Xneedle]rest", "needle", 0, {}},
        {"after a tab", "\tneedle", "needle", 0, span(11, 16)},
        {"over a tab's last blank", "a\tneedle", " needle", 0, span(11, 17)},
        {"after colour codes", "\x06needle\x05 x", "needle", 0, span(3, 8)},
        {"over the hidden character", "ne#edle", "ne#ed", 0, span(3, 6)},
        {"a phrase", "x" + std::string(1, char(phrase_code)) + "y", phrase_text, 0,
         span(4, 3 + int(phrase_text.size()))},
        {"scrolled sideways", "abcdefghij needle", "needle", 5, span(9, 14)},
        {"partly scrolled off", "needle xyz", "needle", 4, span(2, 4)},
        {"past column 80", std::string(75, 'x') + "needle", "needle", 0, span(78, 79)},
        {"a picture line", std::string("\0n\1e\2d\1l\1e\1", 11), "needle", 0, span(1, 6)},
    };
    // A line after the hit's: the hit's line is then read as the search
    // reads most lines, ahead from its block, not as a block's last line.
    for (const Case& c : cases) {
        open_book(book_of({"------", c.line, "------"}, [](BookHeader& h) {
            h.left_margin = 2;
            h.hidden_char = '#';
        }));
        for (int i = 0; i < c.scroll; ++i) press(keys::right);
        search_for(c.text);
        run_viewer_until_keys_run_out();
        EXPECT_EQ(search.next_line, 3) << c.what;
        EXPECT_EQ(columns_in(3, found_colour), c.columns) << c.what;
    }
}

TEST_F(SearchTest, CaseIsIgnoredForTheLettersAToZOnly)
{
    // The accented e and E of the PC character set on line 1 are other letters.
    for (const char* text : {"MIXED case", "e", "E"}) {
        open_book(book_of({"\x82\x90\x8A", "Mixed CASE"}, [](BookHeader& h) { h.phrases_packed = 0; }));
        search_for(text);
        run_viewer_until_keys_run_out();
        EXPECT_EQ(search.next_line, 3) << text;
    }
}

// The scan matches most lines over their stored bytes: it must find what
// the line's text (cut at 255 characters) holds, and nothing else.
TEST_F(SearchTest, ALineIsFoundExactlyWhenItsTextHoldsTheKey)
{
    const uint8_t phrase_code = 130;
    const std::string phrase_text = text_of_phrase(phrase_code);
    struct Case {
        const char* what;
        std::string line;
        std::string text;
        bool found;
    } cases[] = {
        {"a key that starts inside a false start", "xaaab", "aab", true},
        {"a key that repeats its own start", "abababc", "ababc", true},
        {"across a phrase's end", "x" + std::string(1, char(phrase_code)) + "y", phrase_text + "Y", true},
        {"a colour code inside the key", "nee\x06" "dle", "needle", true},
        {"a tab's blanks", "a\tb", "a        b", true},
        {"not a single letter short", "needl", "needle", false},
        {"the letters, not in their order", "eldeen", "needle", false},
        {"up to the 255th character", std::string(249, 'x') + "needle", "needle", true},
        {"past the 255th character", std::string(250, 'x') + "needle", "needle", false},
        {"an accented letter is another", "n\x82" "edle", "needle", false},
    };
    for (const Case& c : cases) {
        open_book(book_of({"------", c.line, "------"}));
        search_for(c.text);
        run_viewer_until_keys_run_out();
        EXPECT_EQ(search.next_line == 3, c.found) << c.what;
    }
}

TEST_F(SearchTest, RepeatContinuesAfterTheHitLineAndReportsTheEndAtOnce)
{
    open_book(book_of({"a", "twice: key and key", "b", "key again", "c", "last key"}));
    record_messages();
    search_for("key");
    type("R");
    script::push_char(12);   // Ctrl+L
    type("r");
    run_viewer_until_keys_run_out();
    EXPECT_EQ(search.next_line, 7);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], centred("- Repeat (global) search unsuccessful -"));
    EXPECT_EQ(waits, std::vector<uint16_t>{1500});
    EXPECT_EQ(script::clock_ms(), 1500u);
    EXPECT_EQ(view.top_line, 1);
}

TEST_F(SearchTest, EachKindOfSearchHasItsOwnUnsuccessfulMessage)
{
    struct Case {
        char scope;
        bool repeat;
        const char* message;
    } cases[] = {
        {'G', false, "- Global search unsuccessful -"},
        {'L', false, "- Local search unsuccessful -"},
        {'G', true, "- Repeat (global) search unsuccessful -"},
        {'L', true, "- Repeat (local) search unsuccessful -"},
    };
    for (const Case& c : cases) {
        open_book(book_of({"only", "lines", "here"}));
        messages.clear();
        record_messages();
        search_for(c.repeat ? "only" : "absent", c.scope);
        if (c.repeat) type("R");
        run_viewer_until_keys_run_out();
        ASSERT_EQ(messages.size(), 1u) << c.message;
        EXPECT_EQ(messages[0], centred(c.message));
        EXPECT_EQ(message_colours.back(), 0x0E) << "yellow on black";
        EXPECT_EQ(script::clock_ms(), 1500u);
        EXPECT_NE(script::row_text(25).find("PgUp/Dn"), std::string::npos) << "the status line is back";
    }
}

TEST_F(SearchTest, EscAtThePromptKeepsTheOldTextAndEndsTheEnterRun)
{
    open_book(book_of(numbered_lines(30)));
    search_for("Line 5");
    type("F");
    type("other");
    esc();
    enter();   // no longer a repeat
    run_viewer_until_keys_run_out();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(search.search_text.chars), search.search_text.length()),
              "Line 5");
    EXPECT_FALSE(search.enter_repeats);
    EXPECT_EQ(search.next_line, 6);
}

TEST_F(SearchTest, EscAtTheScopeQuestionTakesTheTextButDoesNotScan)
{
    open_book(book_of(numbered_lines(30)));
    type("F");
    type("Line 2");
    enter();
    esc();
    run_viewer_until_keys_run_out();
    EXPECT_EQ(search.next_line, 1);
    EXPECT_TRUE(search.enter_repeats);
    EXPECT_EQ(line_range.range_first, 1);
    EXPECT_EQ(line_range.range_last, 30);

    // The Enter that follows repeats with the new text from the next line.
    open_book(book_of(numbered_lines(30)));
    type("F");
    type("Line 2");
    enter();
    esc();
    enter();
    enter();
    run_viewer_until_keys_run_out();
    EXPECT_EQ(search.next_line, 21);   // lines 2, then 20
}

TEST_F(SearchTest, EnterRepeatsOnlyRightAfterAFreshSearch)
{
    open_book(book_of(numbered_lines(40)));
    search_for("Line 1");
    enter();                  // line 10
    enter();                  // line 11
    press(keys::down);
    enter();                  // nothing
    type("R");                // line 12
    enter();                  // nothing: R does not start a run
    run_viewer_until_keys_run_out();
    EXPECT_EQ(search.next_line, 13);
}

TEST_F(SearchTest, AnEmptyAnswerFindsNothingAndLeavesRWithNothingToDo)
{
    open_book(book_of(numbered_lines(5)));
    record_messages();
    type("F");
    press(keys::backspace);   // the first key edits the offered (empty) text
    enter();
    enter();
    type("R");
    run_viewer_until_keys_run_out();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], centred("- Global search unsuccessful -"));
}

TEST_F(SearchTest, ThePromptAndTheScopeQuestionOfferThePreviousAnswers)
{
    open_book(book_of(numbered_lines(5)));
    search_for("Line 3", 'L');
    type("F");
    run_viewer_until_keys_run_out();
    EXPECT_NE(status_row().find(" Text to find: Line 3"), std::string::npos);

    open_book(book_of(numbered_lines(5)));
    search_for("Line 3", 'L');
    type("F");
    enter();
    run_viewer_until_keys_run_out();
    EXPECT_EQ(status_row().substr(0, 31), " <G>lobal or <L>ocal search? L ");
    EXPECT_EQ(platform::pc().cursor_col, 29) << "the cursor stands on the letter";
}

// Sections start at lines 10, 20 and 30 of 40.
TestBook sectioned_book()
{
    std::vector<std::string> lines = numbered_lines(40);
    for (int n : {5, 15, 25, 35}) lines[n - 1] += " word";
    return book_of(lines, {}, {{"One", 10}, {"Two", 20}, {"Three", 30}});
}

TEST_F(SearchTest, ALocalSearchCoversTheSectionAtTheTopLine)
{
    struct Case {
        const char* what;
        int plus_presses;   // after leaving the section menu with C at line 1
        uint16_t first, last, next_line;
    } cases[] = {
        {"before the first section", 0, 10, 19, 16},
        {"in the second section", 2, 20, 29, 26},
        {"in the last section", 3, 30, 40, 36},
    };
    for (const Case& c : cases) {
        open_book(sectioned_book());
        type("C");
        for (int i = 0; i < c.plus_presses; ++i) type("+");
        search_for("word", 'L');
        run_viewer_until_keys_run_out();
        EXPECT_EQ(line_range.range_first, c.first) << c.what;
        EXPECT_EQ(line_range.range_last, c.last) << c.what;
        EXPECT_EQ(search.next_line, c.next_line) << c.what;
    }
}

TEST_F(SearchTest, EscDuringTheScanLeavesEverythingAsItWas)
{
    std::vector<std::string> lines = numbered_lines(2000);
    lines[1999] = "needle";
    open_book(book_of(lines));
    record_messages();
    search_for("Line 7");   // line 7: the view stays at line 1
    search_for("needle");
    // The scan looks at the keyboard at lines 80, 160, 240, ...: at its first
    // look a key is queued for the second, which is dropped, and Esc for the
    // third, which abandons the scan.
    bool queued = false;
    script::on_poll([&] {
        if (queued || script::row_text(25).substr(0, 12) != " Searching (") return;
        queued = true;
        script::push_key_after_polls(keys::space, 1);
        script::push_key_after_polls(keys::esc, 2);
    });
    run_viewer_until_keys_run_out();
    EXPECT_TRUE(queued);
    EXPECT_EQ(script::keys_left(), 0u);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(search.next_line, 8);
    EXPECT_EQ(view.top_line, 1);
    EXPECT_NE(status_row().find("PgUp/Dn"), std::string::npos);
    EXPECT_EQ(script::row_text(2).substr(0, 6), "Line 1");
}

TEST_F(SearchTest, TheProgressFigureShowsAtEveryEightiethLine)
{
    // The section at the top runs from line 41 to 240: 200 lines.
    open_book(book_of(numbered_lines(300), {}, {{"First", 41}, {"Second", 241}}));
    enter();   // the section menu: the first section
    std::vector<std::string> seen;
    script::on_poll([&] {
        const std::string row = script::row_text(25);
        if (row.substr(0, 12) == " Searching (") seen.push_back(row.substr(0, 18));
    });
    search_for("absent", 'L');
    run_viewer_until_keys_run_out();
    // Each look at the keyboard comes before the figure of its line: at line
    // 160 the figure of line 80 shows, 39 of 200 lines done, 19.5 rounded up.
    EXPECT_EQ(seen, (std::vector<std::string>{" Searching (    ) ", " Searching ( 20%) ",
                                              " Searching ( 60%) "}));
}

TEST_F(SearchTest, ARepeatSearchDoesNotLookAtTheKeyboardOnItsFirstLine)
{
    std::vector<std::string> lines = numbered_lines(200);
    lines[78] = "mark";    // line 79: the repeat starts at line 80
    lines[99] = "mark";    // line 100
    open_book(book_of(lines));
    search_for("mark");
    type("R");
    esc();   // waiting while the repeat passes line 80
    run_viewer_until_keys_run_out();
    EXPECT_EQ(search.next_line, 101);
    EXPECT_NE(status_row().find("Quit?"), std::string::npos) << "the key loop got the Esc";
}

} // namespace
