// The prompt line editor on the scripted front end: keys in; the field's
// cells, the cursor, the returned text and the ending key out.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "console/cursor.h"
#include "console/line_editor.h"
#include "console/screen_state.h"
#include "console/start.h"
#include "platform/keys.h"
#include "platform/pc/model.h"
#include "platform/script/script.h"

namespace keys = platform::keys;

namespace {

using Keys = std::vector<uint16_t>;

// Printable characters as the keyboard delivers them.
Keys typed(const std::string& text)
{
    Keys k;
    for (unsigned char c : text) k.push_back(static_cast<uint16_t>(platform::scan_code_for(c) << 8 | c));
    return k;
}

Keys operator+(Keys a, const Keys& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Keys operator+(Keys a, uint16_t key)
{
    a.push_back(key);
    return a;
}

Keys operator+(uint16_t key, const Keys& b) { return Keys{key} + b; }

String255 pstring(const std::string& s)
{
    String255 p;
    p.assign(s.c_str());
    return p;
}

std::string str(const String255& p) { return std::string(p.chars, p.chars + p.len); }

// The field of these tests: five cells from column 11 of row 5.
constexpr uint8_t field_col = 11;
constexpr uint8_t field_row = 5;
constexpr uint8_t field_cells = 5;

struct Edited {
    int run_code;
    std::string text;
    uint8_t end_key;
    bool extended;
    int cursor_col;   // screen column after the edit
};

Edited edit(const std::string& default_text, const Keys& keys,
            FieldShape shape = FieldShape{field_cells, field_cells, false})
{
    for (uint16_t k : keys) script::push_key(k);
    Edited e{};
    e.run_code = script::run([&] {
        String255 result = edit_line(field_col, field_row, shape, pstring(default_text), e.end_key);
        e.text = str(result);
        e.extended = screen.extended_key;
        e.cursor_col = platform::pc().cursor_col + 1;
    });
    return e;
}

// The field's cells and the one after it, which the editor never touches.
std::string field_cells_shown() { return script::row_text(field_row).substr(field_col - 1, field_cells + 1); }

class LineEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        script::reset(script::vga());
        console_start();
    }
};

struct EditCase {
    const char* what;
    bool insert;
    const char* default_text;
    Keys keys;
    const char* result;
    const char* shown;    // the five field cells and the cell after them
    int cursor_col;
};

TEST_F(LineEditor, KeysEditTheFieldAsTheyShould)
{
    const EditCase cases[] = {
        {"Enter first keeps the default", true, "abc", {keys::enter}, "abc", "abc   ", 14},
        {"a typed first key replaces the default", true, "abc", typed("x") + keys::enter, "x", "x     ", 12},
        {"an empty default starts blank", true, "", {keys::enter}, "", "      ", 11},
        {"Left first keeps the default; insert at the cursor", true, "abc",
         keys::left + typed("x") + keys::enter, "abxc", "abxc  ", 14},
        {"overwrite replaces, then appends", false, "abc", keys::home + typed("xyzw") + keys::enter,
         "xyzw", "xyzw  ", 15},
        {"Backspace first keeps the default", true, "abc", {keys::backspace, keys::enter}, "ab", "ab    ", 13},
        {"Backspace in the middle closes the gap", true, "abcd",
         {keys::left, keys::left, keys::backspace, keys::enter}, "acd", "acd   ", 12},
        {"Backspace at the start does nothing", true, "abc", {keys::home, keys::backspace, keys::enter},
         "abc", "abc   ", 11},
        {"Del at the append position does nothing", true, "abc", {keys::del, keys::enter}, "abc", "abc   ", 14},
        {"Del under the cursor, which stays", true, "abc", {keys::home, keys::del, keys::enter},
         "bc", "bc    ", 11},
        {"Ins first keeps the default and switches to overwrite", true, "abc",
         keys::ins + (keys::home + typed("x")) + keys::enter, "xbc", "xbc   ", 12},
        {"insert into a full field is ignored", true, "", typed("abcdefg") + keys::enter,
         "abcde", "abcde ", 15},
        {"insert in the middle of a full field is ignored", true, "abcde", keys::home + typed("x") + keys::enter,
         "abcde", "abcde ", 11},
        {"insert on the last cell stays there", true, "abcd", keys::end + typed("e") + keys::enter,
         "abcde", "abcde ", 15},
        {"overwrite on the last cell of a full field keeps replacing it", false, "",
         typed("abcdefg") + keys::enter, "abcdg", "abcdg ", 15},
        {"overwrite in a full field replaces under the cursor", false, "abcde",
         keys::home + typed("x") + keys::enter, "xbcde", "xbcde ", 12},
        {"End on a full field stands on the last character", true, "abcde", {keys::end, keys::backspace,
         keys::enter}, "abce", "abce  ", 14},
        {"End after Home goes to the append position", true, "ab", keys::home + (keys::end + typed("c")) +
         keys::enter, "abc", "abc   ", 14},
        {"Right stops at the append position", true, "ab",
         Keys{keys::home, keys::right, keys::right, keys::right, keys::right} + typed("x") + keys::enter,
         "abx", "abx   ", 14},
        {"Right never passes the last cell", false, "abcde",
         Keys{keys::home, keys::right, keys::right, keys::right, keys::right, keys::right, keys::right} +
         typed("x") + keys::enter, "abcdx", "abcdx ", 15},
        {"Left stops at the first character", true, "ab",
         Keys{keys::left, keys::left, keys::left, keys::left} + typed("x") + keys::enter, "xab", "xab   ", 12},
        {"tilde, DEL and Tab are never typed; code page 437's upper half is", true, "",
         typed("a~\x7F\t\x82\xE9") + typed("b") + keys::enter, "a\x82\xE9" "b", "a\x82\xE9" "b  ", 15},
        {"an extended key never types its scan code, nor replaces the default", true, "abc",
         {keys::f(1), keys::pgup, keys::ctrl_left, keys::enter}, "abc", "abc   ", 14},
    };
    for (const EditCase& c : cases) {
        SetUp();
        insert_mode = c.insert;
        const Edited e = edit(c.default_text, c.keys);
        EXPECT_EQ(e.run_code, 0) << c.what;
        EXPECT_EQ(e.text, c.result) << c.what;
        EXPECT_EQ(field_cells_shown(), c.shown) << c.what;
        EXPECT_EQ(e.cursor_col, c.cursor_col) << c.what;
        EXPECT_EQ(e.end_key, 13) << c.what;
    }
}

TEST_F(LineEditor, EscBringsBackTheDefaultEvenAfterEditing)
{
    const Edited e = edit("ab", keys::end + typed("cde") + keys::esc);
    EXPECT_EQ(e.text, "ab");
    EXPECT_EQ(e.end_key, 27);
    EXPECT_FALSE(e.extended);
    EXPECT_EQ(field_cells_shown(), "ab    ");   // the typed cells blanked again

    SetUp();
    const Edited replaced = edit("abc", typed("xy") + keys::esc);
    EXPECT_EQ(replaced.text, "abc");
    EXPECT_EQ(field_cells_shown(), "abc   ");
}

TEST_F(LineEditor, UpAndDownEndTheEditWithTheEditedText)
{
    const struct {
        uint16_t key;
        uint8_t code;
    } cases[] = {{keys::up, 72}, {keys::down, 80}};
    for (const auto& c : cases) {
        SetUp();
        const Edited e = edit("abc", Keys{keys::backspace, c.key});
        EXPECT_EQ(e.text, "ab");
        EXPECT_EQ(e.end_key, c.code);
        EXPECT_TRUE(e.extended);
        EXPECT_EQ(script::keys_left(), 0u);
    }
}

TEST_F(LineEditor, InsertModeCarriesOverToTheNextEdit)
{
    edit("abc", Keys{keys::ins, keys::enter});
    EXPECT_FALSE(insert_mode);
    const Edited overwrite = edit("abc", keys::home + typed("x") + keys::enter);
    EXPECT_EQ(overwrite.text, "xbc");
    edit("", Keys{keys::ins, keys::enter});
    EXPECT_TRUE(insert_mode);
}

TEST_F(LineEditor, AStartOfTheConsoleInsertsAgain)
{
    edit("abc", Keys{keys::ins, keys::enter});
    SetUp();
    const Edited e = edit("abc", keys::home + typed("x") + keys::enter);
    EXPECT_EQ(e.text, "xabc");
}

TEST_F(LineEditor, EditsStartTheNormalCursorAndStayInsideTheirField)
{
    cursor_off();
    for (int c = 1; c <= 80; ++c) platform::pc().video[((field_row - 1) * 80 + c - 1) * 2] = '#';
    const Edited e = edit("abc", keys::left + typed("xyz") + keys::enter);
    EXPECT_EQ(e.text, "abxyc");   // z found the field full
    EXPECT_EQ(platform::pc().cursor_shape, 0x0607);
    const std::string row = script::row_text(field_row);
    EXPECT_EQ(row.substr(0, field_col - 1), std::string(field_col - 1, '#'));
    EXPECT_EQ(row.substr(field_col - 1 + field_cells), std::string(80 - field_col + 1 - field_cells, '#'));
}

TEST_F(LineEditor, CoordinatesAreInsideTheConsoleWindow)
{
    platform::con_window(21, 10, 60, 20);
    const Edited e = edit("", typed("hi") + keys::enter);
    EXPECT_EQ(e.text, "hi");
    EXPECT_EQ(script::row_text(10 + field_row - 1).substr(20 + field_col - 1, 3), "hi ");
}

TEST_F(LineEditor, ALongerDefaultIsCutToTheField)
{
    const Edited e = edit("abcdefgh", {keys::end, keys::enter});
    EXPECT_EQ(e.text, "abcde");
    EXPECT_EQ(field_cells_shown(), "abcde ");
    EXPECT_EQ(e.cursor_col, 15);
}

// A file name's field: five cells that hold up to twelve characters, the
// tilde included; the text scrolls so that the cursor stays in the cells.
TEST_F(LineEditor, ALongerFieldScrollsInItsCellsAndCanTakeTheTilde)
{
    const FieldShape file_name{field_cells, 12, true};
    const EditCase cases[] = {
        {"the tilde is typed", true, "", typed("~/a") + keys::enter, "~/a", "~/a   ", 14},
        {"typing past the cells scrolls", true, "", typed("abcdefgh") + keys::enter, "abcdefgh", "efgh  ", 15},
        {"Home shows the start again", true, "", typed("abcdefgh") + keys::home + keys::enter, "abcdefgh",
         "abcde ", 11},
        {"a long default shows its end", true, "abcdefgh", {keys::enter}, "abcdefgh", "efgh  ", 15},
        {"Backspace after Home and End fills the cells from the left", true, "abcdefgh",
         Keys{keys::home, keys::end, keys::backspace, keys::backspace, keys::backspace} + keys::enter, "abcde",
         "bcde  ", 15},
        {"the whole length and no more", true, "", typed("abcdefghijklmn") + keys::enter, "abcdefghijkl",
         "hijkl ", 15},
        {"Left past the first cell scrolls back", true, "abcdefgh",
         Keys{keys::left, keys::left, keys::left, keys::left, keys::left} + typed("x") + keys::enter,
         "abcxdefgh", "xdefg ", 12},
    };
    for (const EditCase& c : cases) {
        SetUp();
        insert_mode = c.insert;
        const Edited e = edit(c.default_text, c.keys, file_name);
        EXPECT_EQ(e.text, c.result) << c.what;
        EXPECT_EQ(field_cells_shown(), c.shown) << c.what;
        EXPECT_EQ(e.cursor_col, c.cursor_col) << c.what;
    }
}

// A character the terminal sent that code page 437 lacks: a beep and a word
// at the end of the row, gone at the next key; the text is as before.
TEST_F(LineEditor, AnUntypableCharacterIsRefusedVisibly)
{
    std::string row_while_refused;
    script::on_idle([&] {
        if (!row_while_refused.empty()) return;
        row_while_refused = script::row_text(field_row);
        for (uint16_t k : typed("c") + keys::enter) script::push_key(k);
    });
    const Edited e = edit("", typed("ab") + keys::untypable);
    EXPECT_EQ(e.text, "abc");
    EXPECT_EQ(platform::pc().bells, 1u);
    EXPECT_EQ(row_while_refused.substr(61), "Untypable character");
    EXPECT_EQ(script::row_text(field_row).substr(61), std::string(19, ' '));
}

// A paste enters its text as typed keys would: the first-key rule, the
// field's length and its characters hold, and the keys after it go on.
TEST_F(LineEditor, APasteIsEnteredAsTyped)
{
    struct PasteCase {
        const char* what;
        const char* default_text;
        Keys before;
        const char* paste;
        bool untypable;
        const char* result;
        unsigned bells;
    } cases[] = {
        {"replaces the default as a first key", "old", {}, "a~b", false, "abc", 0},
        {"goes in at the cursor", "", typed("1"), "xy", false, "1xyc", 0},
        {"stops at the field's length", "", {}, "abcdefg", false, "abcde", 0},
        {"beeps when it left characters out", "", {}, "\x81", true, "\x81" "c", 1},
    };
    for (const PasteCase& c : cases) {
        SetUp();
        for (uint16_t k : c.before) script::push_key(k);
        script::push_paste(c.paste, c.untypable);
        const Edited e = edit(c.default_text, typed("c") + keys::enter);
        EXPECT_EQ(e.text, c.result) << c.what;
        EXPECT_EQ(platform::pc().bells, c.bells) << c.what;
        EXPECT_EQ(e.end_key, 13) << c.what;
    }
}

TEST(UpperString, UpperCasesOnlyTheLettersAToZ)
{
    String255 s;
    s.assign("az`{AZ 09~\x82\xE1");
    EXPECT_EQ(str(upper_string(s)), "AZ`{AZ 09~\x82\xE1");
    EXPECT_EQ(upper_string("").length(), 0);
}

// prompt_line: the label in bright white on the caller's background, the
// field in its own colour while editing, both in the caller's colour after.
struct PromptCase {
    script::DisplayProfile profile;
    uint8_t caller_attr;
    uint8_t label_attr;
    uint8_t field_attr;
};

TEST(PromptLine, ColoursWhileEditingAndAfterwards)
{
    const PromptCase cases[] = {
        {script::vga(), 0x4E, 0x4F, 0x1F},
        {script::vga(), 0xCE, 0x4F, 0x1F},   // the blink bit does not reach the label
        {script::mono_mda(), 0x07, 0x0F, 0x70},
    };
    for (const PromptCase& c : cases) {
        // Keys run out inside the edit: the screen shows the field being edited.
        script::reset(c.profile);
        console_start();
        script::push_text("ok");
        String255 value = pstring("default");
        uint8_t end_key = 0;
        EXPECT_EQ(script::run([&] {
            platform::con_set_text_attr(c.caller_attr);
            prompt_line(1, 25, 10, " Find: ", value, end_key);
        }), -1);
        EXPECT_EQ(script::row_text(25).substr(0, 18), " Find: ok         ");
        EXPECT_EQ(script::attr_at(2, 25), c.label_attr);
        EXPECT_EQ(script::attr_at(7, 25), c.label_attr);
        for (int col = 8; col <= 17; ++col) EXPECT_EQ(script::attr_at(col, 25), c.field_attr) << col;
        EXPECT_EQ(script::attr_at(18, 25), 0x07);

        script::push_text("ok");
        script::push_key(keys::enter);
        EXPECT_EQ(script::run([&] {
            platform::con_set_text_attr(c.caller_attr);
            prompt_line(1, 25, 10, " Find: ", value, end_key);
        }), 0);
        EXPECT_EQ(str(value), "ok");
        EXPECT_EQ(end_key, 13);
        EXPECT_EQ(script::row_text(25).substr(0, 18), " Find: ok         ");
        for (int col = 1; col <= 17; ++col) EXPECT_EQ(script::attr_at(col, 25), c.caller_attr) << col;
        EXPECT_EQ(platform::con_text_attr(), c.caller_attr);
    }
}

TEST(PromptLine, EscShowsTheDefaultInTheCallersColour)
{
    script::reset(script::vga());
    console_start();
    script::push_text("changed");
    script::push_key(keys::esc);
    String255 value = pstring("before");
    uint8_t end_key = 0;
    script::run([&] {
        platform::con_set_text_attr(0x30);
        prompt_line(5, 3, 12, "Name: ", value, end_key);
    });
    EXPECT_EQ(str(value), "before");
    EXPECT_EQ(end_key, 27);
    EXPECT_EQ(script::row_text(3).substr(4, 19), "Name: before       ");
    EXPECT_EQ(script::attr_at(22, 3), 0x30);
    EXPECT_EQ(script::attr_at(23, 3), 0x07);
}

} // namespace
