// The section menu: its three layouts, the highlight's moves, colours, the
// banner with its shade bars, the text form, and its ways out.
#include <gtest/gtest.h>
#include "platform/pc/model.h"
#include "tests/viewer/viewer_fixture.h"
#include "book/book_image.h"
#include "viewer/engine/section_menu.h"
#include "viewer/engine/view_state.h"

namespace {

using namespace platform::keys;

// n sections named "S1", "S2", ... (or by the namer), section i at line 10 i.
TestBook menu_book(int n, std::function<std::string(int)> namer = nullptr)
{
    TestBook book;
    book.lines = numbered_lines(10 * n + 30);
    for (int i = 1; i <= n; ++i)
        book.sections.push_back({namer ? namer(i) : "S" + std::to_string(i), static_cast<uint16_t>(10 * i)});
    return book;
}

std::string padded(const std::string& name, size_t width)
{
    std::string s = name;
    s.resize(width, ' ');
    return s;
}

TEST(SectionMenu, LayoutsByTheNumberOfSections)
{
    struct Case {
        int n;
        int name_width;
        std::vector<int> column_sizes;
        std::vector<int> columns;
        int first_row;
    } cases[] = {
        {6, 2, {6}, {40}, 11},
        {16, 3, {16}, {40}, 8},
        {17, 3, {9, 8}, {20, 60}, 11},
        {31, 3, {16, 15}, {20, 60}, 8},
        {33, 3, {11, 11, 11}, {16, 40, 64}, 10},
        {34, 3, {12, 11, 11}, {16, 40, 64}, 9},
        {56, 3, {19, 19, 18}, {16, 40, 64}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        ASSERT_EQ(run_viewer_with(menu_book(c.n), {}), -1);
        EXPECT_EQ(menu.layout, c.column_sizes.size());
        int m = 1;
        for (size_t col = 0; col < c.column_sizes.size(); ++col) {
            for (int i = 0; i < c.column_sizes[col]; ++i, ++m) {
                const ItemPosition p = item_position(static_cast<uint8_t>(m));
                EXPECT_EQ(p.col, c.columns[col]) << "item " << m;
                EXPECT_EQ(p.row, c.first_row + i) << "item " << m;
                const std::string name = padded("S" + std::to_string(m), c.name_width);
                EXPECT_EQ(script::row_text(p.row).substr(p.col - 1, c.name_width), name);
            }
        }
    }
}

TEST(SectionMenu, ThreeColumnsCutLongNamesTo22)
{
    auto namer = [](int i) { return "Section number " + std::to_string(i) + " with a long name"; };
    ASSERT_EQ(run_viewer_with(menu_book(33, namer), {}), -1);
    EXPECT_EQ(view.section_name_width, 22);
    EXPECT_EQ(item_position(1).col, 6);
    EXPECT_EQ(item_position(12).col, 30);
    EXPECT_EQ(item_position(23).col, 54);
    EXPECT_EQ(script::row_text(item_position(12).row).substr(29, 22), "Section number 12 with");
    // The cut names stay cut: the title row shows them too.
    ASSERT_EQ(run_viewer_with(menu_book(33, namer), {key('\r')}), -1);
    EXPECT_NE(script::row_text(1).find("\x15-Section number 1 with "), std::string::npos);
}

TEST(SectionMenu, HighlightMoves)
{
    struct Case {
        int n;
        std::vector<uint16_t> keys;
        int choice;
    } cases[] = {
        {6, {up}, 6},
        {6, {end, down}, 1},
        {6, {down, down, home}, 1},
        {6, {down, left, right}, 2},   // one column: Left and Right stay
        {17, {right}, 10},
        {17, {right, left}, 1},
        {17, {end, left}, 8},          // item 17 to 8
        {17, {down, down, down, down, down, down, down, down, right}, 17},   // item 9's neighbour capped
        {34, {right}, 13},             // column 1 to column 2: m + j
        {34, {left}, 24},              // column 1 to column 3: m + k
        {34, {right, right}, 24},      // column 2 to column 3: m - j + k
        {34, {right, right, right}, 1},
        {34, {left, left}, 13},        // column 3 to column 2: m - k + j
        {34, {end, left, left}, 11},
        {34, {key('h'), key('P')}, 1}, // letters that share the arrows' codes do not move
        {34, {wheel_down, wheel_down, wheel_up}, 2},   // one item a notch
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        ASSERT_EQ(run_viewer_with(menu_book(c.n), c.keys), -1);
        EXPECT_EQ(menu.menu_choice, c.choice);
        const ItemPosition p = item_position(static_cast<uint8_t>(c.choice));
        EXPECT_EQ(script::attr_at(p.col, p.row), menu.menu_select_colour);
    }
}

// A click on an item's name goes to its section; one beside the names does
// nothing.
TEST(SectionMenu, AClickGoesToTheSectionUnderIt)
{
    const auto click_third = [] {
        const ItemPosition p = item_position(3);
        script::on_idle(nullptr);
        script::push_click(static_cast<uint8_t>(p.col - 1), p.row);
        script::push_click(static_cast<uint8_t>(p.col + 1), p.row);
    };
    ASSERT_EQ(run_viewer_with(menu_book(5), {}, ViewerRun{.on_idle = click_third}), -1);
    EXPECT_EQ(view.top_line, 30);
    EXPECT_EQ(answer_key, 0);
    EXPECT_EQ(menu.menu_choice, 3);
}

TEST(SectionMenu, EnterGoesToTheSectionAndCancelReturnsToThePage)
{
    TestBook book = menu_book(5);
    ASSERT_EQ(run_viewer_with(book, {down, down, key('\r')}), -1);
    EXPECT_EQ(view.top_line, 30);
    EXPECT_EQ(answer_key, 0);
    EXPECT_EQ(script::row_text(2), row_of("Line 30"));
    EXPECT_EQ(script::row_text(25).substr(0, 4), " L: ");

    // The choice is kept for the next opening; C keeps the page where it was.
    ASSERT_EQ(run_viewer_with(book, {down, down, key('\r'), pgdn, key('m'), down, key('c')}), -1);
    EXPECT_EQ(view.top_line, 52);
    EXPECT_EQ(menu.menu_choice, 4);
    EXPECT_EQ(answer_key, 27);
    EXPECT_EQ(platform::pc().cursor_shape, 0x2000);
}

TEST(SectionMenu, QuitAtOnceWithQ_AndTheQuitBoxWithEsc)
{
    TestBook book = menu_book(5);
    EXPECT_EQ(run_viewer_with(book, {key('q')}), 0);
    EXPECT_EQ(script::row_text(1), row_of(""));

    ASSERT_EQ(run_viewer_with(book, {down, key('\x1b')}), -1);
    // r = 12 - 1 (fewer than three banner lines): the box covers rows 10 to 16.
    EXPECT_EQ(script::char_at(21, 10), 0xC9);
    EXPECT_EQ(script::char_at(61, 16), 0xBC);
    EXPECT_EQ(script::row_text(13).substr(34, 12), "Quit ? (Y/N)");
    EXPECT_EQ(script::row_text(12).substr(21, 39), std::string(39, ' '));

    for (char yes : {'y', 'q'}) EXPECT_EQ(run_viewer_with(book, {key('\x1b'), key(yes)}), 0);
    EXPECT_EQ(run_viewer_with(book, {key('\x1b'), extended('Y'), extended('Q')}), -1);
    for (uint16_t no : {key('n'), key('\x1b')}) {
        ASSERT_EQ(run_viewer_with(book, {down, key('\x1b'), key('x'), no}), -1);
        EXPECT_EQ(menu.menu_choice, 2);
        EXPECT_EQ(script::row_text(13).find("Quit"), std::string::npos);
        const ItemPosition p = item_position(2);
        EXPECT_EQ(script::attr_at(p.col, p.row), menu.menu_select_colour);
    }
}

TEST(SectionMenu, ColoursByMenuStyle)
{
    struct Case {
        uint8_t style;
        uint8_t menu_attr, select_attr;
        uint8_t style_after;
    } cases[] = {
        {1, 0x1F, 0x70, 1},  {2, 0x07, 0x30, 2},  {3, 0x07, 0x40, 3},  {4, 0x4F, 0x30, 4},
        {5, 0x2F, 0x02, 5},  {6, 0x02, 0x70, 6},  {7, 0x02, 0x20, 7},  {8, 0x6F, 0xE0, 8},
        {9, 0x9F, 0x0F, 9},  {10, 0x9F, 0xF0, 10}, {20, 0x9F, 0xF0, 20}, {43, 0x07, 0x40, 43},
        {51, 0x1F, 0x70, 1}, {99, 0x1F, 0x70, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.style));
        TestBook book = menu_book(3);
        book.settings = [&c](BookHeader& h) { h.menu_style = c.style; };
        ASSERT_EQ(run_viewer_with(book, {}), -1);
        EXPECT_EQ(script::attr_at(1, 1), c.menu_attr);       // the frame
        EXPECT_EQ(script::attr_at(40, 3), c.menu_attr);      // the background
        const ItemPosition first = item_position(1), second = item_position(2);
        EXPECT_EQ(script::attr_at(first.col, first.row), c.select_attr);
        EXPECT_EQ(script::attr_at(second.col, second.row), c.menu_attr);
        EXPECT_EQ(script::attr_at(40, 25), c.menu_attr);     // the key hint row
        EXPECT_EQ(::book().menu_style, c.style_after);
    }
}

TEST(SectionMenu, MonochromeColours)
{
    TestBook book = menu_book(3);
    book.settings = [](BookHeader& h) { h.menu_style = 77; };
    ASSERT_EQ(run_viewer_with(book, {}, {script::mono_mda(), {}}), -1);
    EXPECT_EQ(script::attr_at(1, 1), 0x0F);
    const ItemPosition first = item_position(1);
    EXPECT_EQ(script::attr_at(first.col, first.row), 0x70);
    EXPECT_EQ(::book().menu_style, 77);   // kept on a monochrome display
}

TEST(SectionMenu, FrameAndKeyHintWithoutBanner)
{
    ASSERT_EQ(run_viewer_with(menu_book(3), {}), -1);
    EXPECT_EQ(script::row_text(1), "\xDA" + std::string(78, '\xC4') + "\xBF");
    EXPECT_EQ(script::char_at(1, 12), 0xB3);
    EXPECT_EQ(script::char_at(80, 12), 0xB3);
    const std::string hint = " Select with arrow keys, Enter to accept, <C>ancel, Escape or \"Q\" to quit ";
    ASSERT_EQ(hint.size(), 74u);
    EXPECT_EQ(script::row_text(25), "\xC0\xC4\xC4" + hint + "\xC4\xC4\xD9");
}

std::string bar(std::initializer_list<std::pair<char, int>> runs)
{
    std::string s;
    for (auto [ch, n] : runs) s += std::string(n, ch);
    return s;
}

TEST(SectionMenu, BannerWithShadeBars)
{
    const std::string graded_left = bar({{'\xB0', 11}, {'\xB1', 5}, {'\xB2', 3}, {'\xDB', 1}});
    const std::string graded_right = bar({{'\xDB', 1}, {'\xB2', 3}, {'\xB1', 5}, {'\xB0', 10}});
    struct Case {
        uint8_t style;
        std::string left, right;
    } cases[] = {
        {10, graded_left, graded_right},
        {11, std::string(20, '\xB0'), std::string(19, '\xB0')},
        {25, std::string(20, '\xB1'), std::string(19, '\xB1')},
        {40, std::string(20, '\xB2'), std::string(19, '\xB2')},
        {41, std::string(20, '\xDB'), std::string(19, '\xDB')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.style));
        TestBook book = menu_book(3);
        book.settings = [&c](BookHeader& h) {
            h.menu_style = c.style;
            h.banner_line_count = 3;
            h.banner_lines[0].assign("First banner");
            h.banner_lines[1].assign("");
            h.banner_lines[2].assign("Third");
        };
        ASSERT_EQ(run_viewer_with(book, {}), -1);
        EXPECT_EQ(script::row_text(1), c.left + std::string(41, '\xDF') + c.right);
        std::string second = c.left + std::string(41, ' ') + c.right;
        second.replace(34, 12, "First banner");
        EXPECT_EQ(script::row_text(2), second);
        EXPECT_EQ(script::row_text(3), c.left + std::string(41, ' ') + c.right);
        std::string fourth = c.left + std::string(41, ' ') + c.right;
        fourth.replace(37, 5, "Third");
        EXPECT_EQ(script::row_text(4), fourth);
        EXPECT_EQ(script::row_text(5), c.left + std::string(41, '\xDC') + c.right);
        EXPECT_EQ(script::attr_at(35, 2), 14 | menu.menu_bg << 4);
        EXPECT_EQ(script::attr_at(34, 2), script::attr_at(1, 1));
        EXPECT_EQ(script::char_at(1, 6), 0xB3);   // the frame below the banner
    }
}

TEST(SectionMenu, ThreeBannerLinesMoveTheQuitBoxDown)
{
    TestBook book = menu_book(3);
    book.settings = [](BookHeader& h) { h.banner_line_count = 3; };
    ASSERT_EQ(run_viewer_with(book, {key('\x1b')}), -1);
    EXPECT_EQ(script::char_at(21, 11), 0xC9);   // r = 12
    EXPECT_EQ(script::row_text(14).substr(34, 12), "Quit ? (Y/N)");
}

TEST(SectionMenu, TextFormDrawsTheBooksMenuLines)
{
    TestBook book = menu_book(3);
    book.menu_lines = {"\x06Our own menu\x05", "", std::string("\x1b\x4e=\x50", 4)};
    ASSERT_EQ(run_viewer_with(book, {down}), -1);
    EXPECT_EQ(script::row_text(1), row_of("Our own menu"));
    EXPECT_EQ(script::attr_at(1, 1), 0x0E);
    EXPECT_EQ(script::row_text(3), std::string(80, '='));
    EXPECT_EQ(script::attr_at(80, 3), 0x4E);
    // No frame, no key hint; the items stand over the page.
    EXPECT_EQ(script::char_at(1, 25), ' ');
    EXPECT_EQ(script::row_text(25), row_of(""));
    const ItemPosition p = item_position(2);
    EXPECT_EQ(script::row_text(p.row).substr(p.col - 1, 2), "S2");
    EXPECT_EQ(script::attr_at(p.col, p.row), 0x70);
    EXPECT_FALSE(view.text_menu_drawing);
}

TEST(SectionMenu, TextFormIgnoresTheSidewaysScroll)
{
    TestBook book = menu_book(3);
    book.menu_lines = {"Menu line"};
    ASSERT_EQ(run_viewer_with(book, {key('c'), key('\t'), key('m')}), -1);
    EXPECT_EQ(script::row_text(1), row_of("Menu line"));
    EXPECT_EQ(view.column_offset, 8);
}

} // namespace
