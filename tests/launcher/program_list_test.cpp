// The launcher's program list: its own place, the directory scan, sorting,
// padding, the usage text and the messages that end it.
#include "tests/launcher/launcher_fixture.h"
#include "platform/pc/model.h"

namespace {

using ProgramList = LauncherDir;

// Shape 0x2000 is taken as the hidden cursor, and any other value counts as shown. The tests ask
// this after the launcher has ended, when the user must have the cursor back.
bool cursor_shown() { return platform::pc().cursor_shape != 0x2000; }

TEST_F(ProgramList, ListsTheOtherProgramsSortedAndPadded)
{
    // Created in the wrong order on purpose for the sort. RUNPICK.EXE is in the folder as well and
    // must be missing from the count of 2.
    file("B.EXE", "");
    file("A.EXE", "");
    EXPECT_EQ(run({}), -1);   // waiting in the menu
    ASSERT_EQ(launcher.entry_count, 2);
    EXPECT_EQ(text_of(launcher.menu_entries[0].label), " A.EXE ");
    EXPECT_EQ(text_of(launcher.menu_entries[1].label), " B.EXE ");
    EXPECT_EQ(text_of(launcher.menu_entries[0].file_name), "A.EXE");
    // The five characters of "A.EXE" and a blank on each side.
    EXPECT_EQ(launcher.label_width, 7);
    EXPECT_EQ(cells(38, 12, 7), " A.EXE ");
    EXPECT_EQ(cells(38, 13, 7), " B.EXE ");
}

// The label shows a UTF-8 name in code page 437; the name run stays as it is.
TEST_F(ProgramList, UtfEightNamesShowInCodePage437)
{
    // The literal is split because the c of "cher" would otherwise be read as part of the hex
    // escape.
    file("B\xc3\xbc""cher.EXE", "");
    EXPECT_EQ(run({}), -1);
    ASSERT_EQ(launcher.entry_count, 1);
    EXPECT_EQ(text_of(launcher.menu_entries[0].label), " B\x81""cher.EXE ");
    EXPECT_EQ(text_of(launcher.menu_entries[0].file_name), "B\xc3\xbc""cher.EXE");
}

TEST_F(ProgramList, ProgramsAreExecutableFilesAndExeNamesNeverDirectories)
{
    // One way to qualify is enough: tool does by its execute permission, game.EXE and Mixed.Exe by
    // their ending in any case of letters, and notes.txt by neither.
    file("tool", "", 0755);
    file("notes.txt", "", 0644);
    file("game.EXE", "", 0644);
    file("Mixed.Exe", "", 0600);
    // sub.exe would pass by its name and bin by its permission bits, so both have to be turned
    // away for being directories.
    std::filesystem::create_directory(dir + "sub.exe");
    std::filesystem::create_directory(dir + "bin");
    EXPECT_EQ(run({}), -1);
    std::vector<std::string> names;
    for (int i = 0; i < launcher.entry_count; ++i) names.push_back(text_of(launcher.menu_entries[i].file_name));
    // The sort goes by character code, which puts the capital M before the small g.
    EXPECT_EQ(names, (std::vector<std::string>{"Mixed.Exe", "game.EXE", "tool"}));
}

TEST_F(ProgramList, ExcludesItselfByItsExactName)
{
    file("A.EXE", "");
    // Only the path handed to the launcher is in small letters; the file on disk is still
    // RUNPICK.EXE. The names differ, so the file is listed like any other program.
    EXPECT_EQ(run_as(dir + "runpick.exe", {}), -1);
    ASSERT_EQ(launcher.entry_count, 2);
    EXPECT_EQ(text_of(launcher.menu_entries[1].file_name), "RUNPICK.EXE");
}

TEST_F(ProgramList, FullListWarnsWithBellAndKeepsFiftySixSorted)
{
    struct Case {
        int programs;
        bool warned;
    };
    // 56 programs fit, yet that count already gives the warning; 55 is the largest without one.
    // The counts rise because the files of earlier cases stay.
    for (const Case c : {Case{55, false}, Case{56, true}, Case{60, true}}) {
        SCOPED_TRACE(c.programs);
        programs(c.programs);
        EXPECT_EQ(run({}), -1);
        EXPECT_EQ(platform::pc().bells, c.warned ? 1u : 0u);
        // Time on the scripted clock: the warning stays for 1500 ms, and without it nothing waits.
        EXPECT_EQ(script::clock_ms(), c.warned ? 1500u : 0u);
        EXPECT_EQ(launcher.entry_count, std::min(c.programs, 56));
        // Strictly rising neighbours prove both the order and that no program is listed twice.
        for (int i = 1; i < launcher.entry_count; ++i)
            EXPECT_LT(text_of(launcher.menu_entries[i - 1].label), text_of(launcher.menu_entries[i].label));
    }
}

TEST_F(ProgramList, NoProgramsEndsWithTheFolder)
{
    file("readme.txt", "");
    EXPECT_EQ(run({}), 0);
    // "No programs found in " has 21 characters. The last cell compared is the blank behind the
    // folder's name.
    EXPECT_EQ(script::row_text(1).substr(0, 21 + dir.size() + 1), "No programs found in " + dir + " ");
    EXPECT_TRUE(cursor_shown());
}

// Bytes of the directory's name that the console would act on stand in the
// message as their glyphs, and nothing rings or moves.
TEST_F(ProgramList, MessageShowsControlBytesOfThePathAsGlyphs)
{
    // A newline, a bell, a carriage return and a backspace, all of them legal in a POSIX file
    // name.
    const std::string odd = dir + "a\nb\a\r\bc/";
    // Nothing is put into this folder, so the launcher finds no programs and has to print the
    // path.
    std::filesystem::create_directory(odd);
    EXPECT_EQ(run_as(odd + "RUNPICK.EXE", {}), 0);
    // Each odd byte takes one cell, so the message is as long as the path has bytes and stays on
    // one row.
    EXPECT_EQ(script::row_text(1).substr(0, 21 + odd.size()), "No programs found in " + odd);
    EXPECT_EQ(platform::pc().bells, 0u);
}

// Only "/" separates the parts of a POSIX path: ":" and "\" belong to the
// launcher's own name.
TEST_F(ProgramList, ColonAndBackslashAreNameCharacters)
{
    const std::string own = "menu:run\\pick";
    file(own, "", 0755);
    EXPECT_EQ(run_as(dir + own, {}), -1);
    EXPECT_EQ(text_of(launcher.home_dir), dir);
    EXPECT_EQ(text_of(launcher.own_name), own);
    // The launcher's own file is executable and would be listed if its name had been split at the
    // colon or the backslash. What remains is the RUNPICK.EXE that SetUp made.
    ASSERT_EQ(launcher.entry_count, 1);
    EXPECT_EQ(text_of(launcher.menu_entries[0].file_name), "RUNPICK.EXE");
}

TEST_F(ProgramList, PathTooLongToHoldWholeEndsTheLauncher)
{
    // The path has 263 characters. The launcher must give up with a message, since a path cut
    // short would name some other folder.
    EXPECT_EQ(run_as("/" + std::string(250, 'd') + "/RUNPICK.EXE", {}), 0);
    EXPECT_EQ(script::row_text(1).substr(0, 21), "Program path too long");
}

// The text for rows 1 to 21, with row r at index r - 1. The empty first and last strings stand for
// rows that must be blank.
const char* const usage_text[] = {
    "",
    "RUNPICK - Quick menu maker",   // the rest of this line is ours
    "Makes a menu out of .exe files found in same directory as itself.",
    "",
    "You can optionally create a textfile called RUNPICK.CFG specifying",
    "screen colours and menu titles.  For example, the file might contain",
    "the following lines:",
    "",
    "   1",
    "   Computer Magazine",
    "   July, 1992",
    "",
    "Colour options are 1..3.  The above example will create a menu",
    "out of all .exe files (except itself) in the same directory as",
    "this program, using colour option 1, with the specified title",
    "and sub-title.  You may also specify a sub-sub-title.",
    "",
    "You may rename RUNPICK.EXE to any name you wish, but the",
    "the configuration file must be named RUNPICK.CFG",
    "",
    "",
};

TEST_F(ProgramList, UsageTextForOneArgumentWithAQuestionMark)
{
    file("A.EXE", "");
    // The question mark may stand anywhere in the argument, as "x?y" shows.
    for (const char* arg : {"/?", "?", "x?y"}) {
        SCOPED_TRACE(arg);
        EXPECT_EQ(run({}, {arg}), 0);
        for (int row = 1; row <= 21; ++row) {
            const std::string line = usage_text[row - 1];
            if (row == 2) {
                EXPECT_EQ(script::row_text(row).substr(0, line.size()), line);
            } else {
                // Padded to 80 columns, so text left over behind the line fails the test too.
                EXPECT_EQ(script::row_text(row), line + std::string(80 - line.size(), ' ')) << row;
            }
        }
        EXPECT_TRUE(cursor_shown());
    }
    // The number of arguments decides first: with two of them even "/?" opens the menu, and one
    // without a question mark does so as well.
    EXPECT_EQ(run({}, {"/?", "x"}), -1);   // two arguments: the menu
    EXPECT_EQ(run({}, {"/h"}), -1);
}

TEST_F(ProgramList, EmptyProgramPathSearchesTheCurrentDirectory)
{
    file("A.EXE", "");
    config("2\n");
    const auto before = std::filesystem::current_path();
    // An empty path has no folder in it, so the test moves into its own folder to give the
    // launcher something to find.
    std::filesystem::current_path(dir);
    const int code = run_as("", {});
    // Moved back before the checks and before TearDown deletes the folder; later tests would
    // otherwise run in a directory that is gone.
    std::filesystem::current_path(before);
    EXPECT_EQ(code, -1);
    EXPECT_EQ(launcher.entry_count, 2);   // RUNPICK.EXE is not taken for itself
    EXPECT_EQ(launcher.colour_option, 2);
}

} // namespace
