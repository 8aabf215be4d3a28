// The menu screen: layouts, column moves, the banner, colours, frame and
// prompt.
#include "tests/launcher/launcher_fixture.h"

namespace {

using MenuScreenTest = LauncherDir;

// Nine characters, for example " P01.EXE ", the width on which the column positions in these tests
// rest.
std::string label(int i) { return std::string(" ").append(numbered_program(i)).append(" "); }

// The number of column_sizes is also the number of columns expected, and first_row is the screen
// row of the top entry in each of them.
struct LayoutCase {
    int programs;
    std::vector<int> column_sizes;
    int first_row;
};

// Labels of 9 characters: the columns start at 37; 17 and 57; 13, 37 and 61.
TEST_F(MenuScreenTest, OneTwoOrThreeColumnsByCount)
{
    // One column holds up to 15 programs and two hold up to 30; from 31 there are three. What does
    // not divide evenly goes to the columns on the left: 31 gives 11, 10, 10 and 56 gives 19, 19,
    // 18.
    const LayoutCase cases[] = {
        {5, {5}, 11},       {9, {9}, 10},         {15, {15}, 7},          {16, {8, 8}, 10},
        {17, {9, 8}, 10},   {30, {15, 15}, 7},    {31, {11, 10, 10}, 9},  {56, {19, 19, 18}, 5},
    };
    const std::vector<std::vector<int>> starts = {{37}, {17, 57}, {13, 37, 61}};
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.programs);
        // Files of earlier cases stay in the folder, which works only because the counts rise. A
        // smaller count after a larger one would still list the larger number.
        programs(c.programs);
        EXPECT_EQ(run({}), -1);
        const auto& columns = starts[c.column_sizes.size() - 1];
        // Runs on from one column to the next, since entries are numbered down each column: with
        // 17 programs, column 2 starts with entry 10.
        int entry = 1;
        for (size_t k = 0; k < c.column_sizes.size(); ++k)
            for (int place = 0; place < c.column_sizes[k]; ++place, ++entry)
                EXPECT_EQ(cells(columns[k], c.first_row + place, 9), label(entry)) << entry;
        EXPECT_EQ(script::attr_at(columns[0], c.first_row), 0x30);       // entry 1 selected
        EXPECT_EQ(script::attr_at(columns[0], c.first_row + 1), 0x1F);
    }
}

TEST_F(MenuScreenTest, ThreeColumnsCutLongLabelsToTwentyTwo)
{
    // 31 programs are the fewest that give three columns. Numbers from 11 to 41 all have two
    // digits, so sorting by name is sorting by number.
    for (int i = 1; i <= 31; ++i) file("PROGRAM_NUMBER_" + std::to_string(10 + i) + ".EXE", "");
    EXPECT_EQ(run({}), -1);
    // A label with its two blanks would need 23 characters. The cut to 22 takes the closing blank,
    // and the columns start 24 apart, at 6, 30 and 54.
    EXPECT_EQ(launcher.label_width, 22);
    EXPECT_EQ(cells(6, 9, 23), " PROGRAM_NUMBER_11.EXE ");   // 22 cells, then the blank between
    EXPECT_EQ(cells(30, 9, 22), " PROGRAM_NUMBER_22.EXE");
    EXPECT_EQ(cells(54, 9, 22), " PROGRAM_NUMBER_32.EXE");
}

// selected is the entry number, counted from 1, after all the keys.
struct MoveCase {
    int programs;
    std::vector<uint16_t> keys;
    int selected;
};

TEST_F(MenuScreenTest, KeysMoveTheHighlight)
{
    // Ten Downs from entry 1 reach entry 11, the bottom of the first column when there are 31
    // programs.
    const std::vector<uint16_t> down10(10, keys::down);
    std::vector<uint16_t> right_from_11 = down10;
    right_from_11.push_back(keys::right);
    // Eight Downs reach entry 9, the bottom of the first column when there are 17 programs.
    std::vector<uint16_t> right_from_9(8, keys::down);
    right_from_9.push_back(keys::right);
    // With 31 programs the columns hold 1 to 11, 12 to 21 and 22 to 31. Right from 3 goes to 14
    // and then 24, in the same row; Left from 1 wraps to 22. Row 11 exists only in column 1, so
    // Right from 11 gives 11 + 11 = 22, the top of column 3. With 17 programs, Right from 9 would
    // give 18 and stops at 17.
    const MoveCase cases[] = {
        {31, right_from_11, 22},
        {31, {keys::left}, 22},
        {31, {keys::left, keys::left}, 12},
        {31, {keys::left, keys::right}, 1},
        {31, {keys::end, keys::left}, 21},    // 31 in column 3 to row 10 of column 2
        {31, {keys::down, keys::down, keys::right, keys::right}, 24},
        {17, right_from_9, 17},               // 18 lies beyond the list
        {17, {keys::end, keys::left}, 8},
        {17, {keys::right}, 10},
        {5, {keys::left}, 1},
        {5, {keys::right}, 1},
        {5, {keys::up}, 5},
        {5, {keys::end, keys::down}, 1},
        {5, {keys::end, keys::home}, 1},
        {5, {keys::down, keys::f(1), 'x', keys::space}, 2},
        {5, {keys::wheel_down, keys::wheel_down, keys::wheel_up}, 2},   // one entry a notch
        {5, {keys::untypable, keys::pasted}, 1},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.programs << " programs, to " << c.selected);
        programs(c.programs);
        EXPECT_EQ(run(c.keys), -1);
        EXPECT_EQ(launcher_menu.selected, c.selected);
        // Counts the selected attribute over the whole screen, so a label that kept its highlight
        // after a move would raise the sum to 18.
        int highlighted = 0;
        for (int row = 1; row <= 25; ++row)
            for (int col = 1; col <= 80; ++col) highlighted += script::attr_at(col, row) == 0x30;
        EXPECT_EQ(highlighted, 9);   // one label, and only one
        // The counts fall from 31 to 17 and 5, so the folder has to be emptied between cases.
        // RUNPICK.EXE goes with it and is written again, as SetUp does this only once per test.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directory(dir);
        file("RUNPICK.EXE", "");
    }
}

// Takes the character as uint8_t so that codes above 127 can be given as plain numbers.
std::string repeat(int count, uint8_t ch) { return std::string(count, static_cast<char>(ch)); }

TEST_F(MenuScreenTest, BannerOfOneTitle)
{
    file("A.EXE", "");
    config("Computer Magazine\n");   // stored with a space on each side: 19
    EXPECT_EQ(run({}), -1);
    // The title box is 19 + 4 = 23 wide and leaves 57 columns: 28 on the left and 29 on the right,
    // where the odd one goes into the outermost shade.
    const std::string left = repeat(13, 176) + repeat(7, 177) + repeat(7, 178) + repeat(1, 219);
    const std::string right = repeat(1, 219) + repeat(7, 178) + repeat(7, 177) + repeat(14, 176);
    EXPECT_EQ(script::row_text(1), left + repeat(23, 223) + right);
    EXPECT_EQ(script::row_text(2), left + "   Computer Magazine   " + right);
    EXPECT_EQ(script::row_text(3), left + repeat(23, 220) + right);
    // The box starts in column 29 and the stored title two columns later, in 31. Yellow begins
    // with the title's own leading blank, while column 30 still has the base colour.
    EXPECT_EQ(script::attr_at(31, 2), 0x1E);   // yellow on the base blue
    EXPECT_EQ(script::attr_at(30, 2), 0x1F);
    EXPECT_EQ(script::attr_at(1, 1), 0x1F);
    EXPECT_EQ(script::char_at(1, 4), 0xB3);    // the frame's side goes on below
}

TEST_F(MenuScreenTest, BannerRowsFollowTheTitleCount)
{
    file("A.EXE", "");
    config("One\nSecond title\nThree\n");
    EXPECT_EQ(run({}), -1);
    // The longest stored title has 14 characters: W = 18, ends of 30 and 30.
    const std::string middle_bottom = repeat(18, 220);
    // Three titles make a banner of five rows, one more above and below them. substr counts from
    // 0, so 31 is column 32, where the box begins.
    EXPECT_EQ(script::row_text(5).substr(31, 18), middle_bottom);
    EXPECT_EQ(cells(35, 3, 12), "Second title");
    EXPECT_EQ(cells(38, 4, 5), "Three");
    EXPECT_EQ(script::char_at(1, 6), 0xB3);

    // Without titles there is no banner, and the top edge of the frame takes row 1.
    std::filesystem::remove(dir + "runpick.cfg");
    EXPECT_EQ(run({}), -1);
    EXPECT_EQ(script::row_text(1), repeat(1, 0xDA) + repeat(78, 0xC4) + repeat(1, 0xBF));
}

struct ColourCase {
    int option;
    bool colour_display;
    uint8_t base;
    uint8_t selected;
};

TEST_F(MenuScreenTest, ColourSchemesAndMonochrome)
{
    // The two monochrome cases have different options and the same colours, so on that display the
    // option makes no difference.
    const ColourCase cases[] = {
        {1, true, 0x1F, 0x30}, {2, true, 0x07, 0x30}, {3, true, 0x07, 0x40}, {4, true, 0x4F, 0x30},
        {5, true, 0x2F, 0x02}, {6, true, 0x02, 0x70}, {7, true, 0x02, 0x20},
        {1, false, 0x0F, 0x70}, {5, false, 0x0F, 0x70},
    };
    file("A.EXE", "");
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "option " << c.option << (c.colour_display ? " colour" : " mono"));
        // Writing the file again replaces the option of the case before.
        config(std::to_string(c.option) + "\n");
        const auto profile = c.colour_display ? script::vga() : script::mono_mda();
        EXPECT_EQ(run({}, {}, profile), -1);
        // A cell inside the frame that no label or prompt covers, so it shows the plain
        // background.
        EXPECT_EQ(script::attr_at(2, 2), c.base);
        EXPECT_EQ(script::attr_at(1, 1), c.base);      // the frame
        EXPECT_EQ(script::attr_at(38, 13), c.selected); // entry 1
    }
}

TEST_F(MenuScreenTest, FrameAndPromptOnFiftyRows)
{
    file("A.EXE", "");
    EXPECT_EQ(run({}, {}, script::vga(true, 50)), -1);
    EXPECT_EQ(launcher.screen_rows, 50);
    const std::string prompt = "\x18/\x19 to select, Enter to execute, Esc to quit";
    // The prompt keeps to the row above the bottom edge, here 49. Its 44 characters are centred: 1
    // + (80 - 44) / 2 = 19.
    EXPECT_EQ(cells(19, 49, 44), prompt);
    EXPECT_EQ(script::attr_at(19, 49), 0x1F);
    EXPECT_EQ(script::char_at(1, 50), 0xC0);
    EXPECT_EQ(script::char_at(80, 50), 0xD9);
    EXPECT_EQ(cells(38, 13, 7), " A.EXE ");   // the layout ignores the row count
}

} // namespace
