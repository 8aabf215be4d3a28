// The title row, the status row, the position indicator with the section
// name, and status-row messages.
#include <gtest/gtest.h>
#include "tests/viewer/viewer_fixture.h"
#include "viewer/engine/status_line.h"
#include "viewer/engine/view_state.h"

namespace {

using namespace platform::keys;

const std::string arrows = "\x18/\x19";

TEST(StatusLine, StatusRowByOutputPermission)
{
    struct Case {
        uint8_t permission;
        std::string group;
    } cases[] = {
        {0, std::string(19, ' ')},
        {1, "<P>rint,           "},
        {2, "<P>rint, <T>o file,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.permission);
        TestBook book;
        book.lines = numbered_lines(1000);
        book.settings = [&c](BookHeader& h) { h.output_permission = c.permission; };
        ASSERT_EQ(run_viewer_with(book, {}), -1);
        EXPECT_EQ(script::row_text(25), " L:" + std::string("   23") + "   2" + "% " + arrows + ", PgUp/Dn,Hm,End, <F>ind, <R>epeat, " +
                                            c.group + " <Q>uit ");
        EXPECT_EQ(attrs_of(25), std::string(80, '\x70'));
    }
}

TEST(StatusLine, TitleRowWithoutSections)
{
    TestBook book;
    book.lines = numbered_lines(3);
    book.settings = [](BookHeader& h) { h.status_title.assign("My Book"); };
    ASSERT_EQ(run_viewer_with(book, {}), -1);
    const std::string group = " <H>elp, <I>nfo ";
    EXPECT_EQ(script::row_text(1), "My Book" + std::string(80 - 7 - group.size(), ' ') + group);
    EXPECT_EQ(attrs_of(1), std::string(80, '\x70'));
}

TEST(StatusLine, PositionIndicator)
{
    struct Case {
        int lines;
        std::vector<uint16_t> keys;
        std::string shown;   // columns 4 to 13
    } cases[] = {
        {1000, {}, "   23   2%"},
        {10, {}, "   10 100%"},
        {1000, {pgdn}, "   45   5%"},
        {200, {end}, "  200 100%"},
        {40, {key(' ')}, "   24  60%"},
        {2000, {key(' ')}, "   24   1%"},   // 1.2 rounds down
        {200, {}, "   23  12%"},    // 11.5 rounds up
        {184, {}, "   23  13%"},    // 12.5 rounds up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        TestBook book;
        book.lines = numbered_lines(c.lines);
        ASSERT_EQ(run_viewer_with(book, c.keys), -1);
        EXPECT_EQ(script::row_text(25).substr(3, 10), c.shown);
    }
}

TEST(StatusLine, SectionNameOnTheTitleRow)
{
    TestBook book;
    book.lines = numbered_lines(100);
    book.sections = {{"First", 1}, {"Second part", 50}};
    book.settings = [](BookHeader& h) { h.status_title.assign("Title"); };
    // C leaves the section menu for the page at line 1; PgDn x3 goes to line 67.
    ASSERT_EQ(run_viewer_with(book, {key('c')}), -1);
    // Names are padded to "Second part"'s width; the shown name is trimmed.
    // left 8, right 65: x = 8 + 28 - 2 = 34; "\x15-First" centred from 33.
    const std::string group = "<M>enu, <I>nfo ";
    std::string expected = "Title" + std::string(27, ' ') + "\x15-First";
    expected.resize(80 - group.size(), ' ');
    expected += group;
    EXPECT_EQ(script::row_text(1), expected);

    ASSERT_EQ(run_viewer_with(book, {key('c'), pgdn, pgdn, pgdn}), -1);
    // x = 36 - 5 = 31; "\x15-Second part" (13) centred from 30.
    expected = "Title" + std::string(24, ' ') + "\x15-Second part";
    expected.resize(80 - group.size(), ' ');
    expected += group;
    EXPECT_EQ(script::row_text(1), expected);
}

TEST(StatusLine, ALongSectionNameStopsBeforeTheKeyGroupAndLeavesNothingBehind)
{
    TestBook book;
    book.lines = numbered_lines(100);
    const std::string long_name(40, 'N');
    book.sections = {{long_name, 1}, {"Short", 50}};
    book.settings = [](BookHeader& h) { h.status_title.assign(std::string(30, 'T').c_str()); };
    const std::string group = "<M>enu, <I>nfo ";
    // left 33 - 1 = 32, right 65: the name is cut at column 65.
    ASSERT_EQ(run_viewer_with(book, {key('c')}), -1);
    EXPECT_EQ(script::row_text(1), std::string(30, 'T') + " " + ("\x15-" + long_name).substr(0, 34) + group);

    // + goes to the short name, centred between 33 and 65 from column 46.
    ASSERT_EQ(run_viewer_with(book, {key('c'), key('+')}), -1);
    std::string expected = std::string(30, 'T') + std::string(15, ' ') + "\x15-Short";
    expected.resize(80 - group.size(), ' ');
    EXPECT_EQ(script::row_text(1), expected + group);
}

TEST(StatusLine, ShowMessageWaitsForAKeyThenRedrawsTheStatusLine)
{
    TestBook book;
    book.lines = numbered_lines(5);
    ASSERT_EQ(run_viewer_with(book, {}), -1);
    const std::string status = script::row_text(25);
    // With no key the message stays, waiting, and nothing of the status
    // line shows after it.
    EXPECT_EQ(script::run([] { show_message("Cannot find HELP.DOC"); }), -1);
    const std::string message = "  Cannot find HELP.DOC.  Press any key.  ";
    EXPECT_EQ(script::row_text(25), message + std::string(80 - message.size(), ' '));
    EXPECT_EQ(attrs_of(25), std::string(80, '\x1f'));
    // One key takes it away.
    script::push_key(key('z'));
    script::push_key(key('z'));
    EXPECT_EQ(script::run([] { show_message("Cannot find HELP.DOC"); }), 0);
    EXPECT_EQ(script::keys_left(), 1u);
    EXPECT_EQ(script::row_text(25), status);
}

TEST(StatusLine, LongMessageStopsAtTheEndOfTheStatusRow)
{
    TestBook book;
    book.lines = numbered_lines(5);
    ASSERT_EQ(run_viewer_with(book, {}, {script::vga(true, 50), {}}), -1);
    const std::string long_text(100, 'm');
    script::run([&] { show_message(Text(reinterpret_cast<const uint8_t*>(long_text.data()), 100)); });
    EXPECT_EQ(script::row_text(50), "  " + std::string(78, 'm'));
}

TEST(StatusLine, CentreWriteAndWriteHere)
{
    TestBook book;
    book.lines = numbered_lines(30);
    ASSERT_EQ(run_viewer_with(book, {}), -1);
    centre_write(1, 80, 5, 0x4E, "0123456789");
    EXPECT_EQ(script::row_text(5).substr(35, 10), "0123456789");
    EXPECT_EQ(script::char_at(35, 5), ' ');
    centre_write(1, 5, 6, 0x4E, "0123456789");   // wider than the space: from the left
    EXPECT_EQ(script::row_text(6).substr(0, 10), "0123456789");
    EXPECT_EQ(script::attr_at(1, 6), 0x4E);

    platform::con_goto_xy(70, 7);
    platform::con_set_text_attr(0x2A);
    write_here("abc");
    EXPECT_EQ(script::row_text(7).substr(69, 3), "abc");
    EXPECT_EQ(script::attr_at(71, 7), 0x2A);
    EXPECT_EQ(platform::con_where_x(), 73);
    EXPECT_EQ(platform::con_where_y(), 7);
}

} // namespace
