// Running the chosen program: the key prompt, the pause setting, the start
// failures, and the way out with Esc.
#include "tests/launcher/launcher_fixture.h"
#include "launcher/menu_screen.h"
#include "platform/pc/model.h"

namespace {

using Launch = LauncherDir;

// 31 characters, the count that the tests read back from row 25. Centred, it begins in column 1 +
// (80 - 31) / 2 = 25.
const std::string key_prompt = "Press any key to return to menu";

// Where write_centered between columns 1 and 80 puts a text.
int centred_col(const std::string& text) { return 1 + (80 - static_cast<int>(text.size())) / 2; }

bool blank_grey_screen()
{
    // Both the character and the attribute must match, so a blank cell that kept a menu colour
    // fails.
    for (int row = 1; row <= 25; ++row)
        for (int col = 1; col <= 80; ++col)
            if (script::char_at(col, row) != ' ' || script::attr_at(col, row) != 0x07) return false;
    return true;
}

// A click on an entry's label runs it; one beside the labels does nothing.
TEST_F(Launch, AClickRunsTheEntryUnderIt)
{
    program("alpha");
    program("beta");
    // The clicks wait for the idle call because entry_place needs a menu that is already laid out.
    // Clicks queued before the run would have no position to aim at.
    on_idle = [] {
        uint8_t col, row;
        entry_place(2, col, row);
        // Unhooked first, so that the clicks are pushed once. The launcher is idle again at the
        // key prompt, and the hook would queue them there a second time.
        script::on_idle(nullptr);
        // One column left of the label, which must do nothing; the next click, inside the label,
        // runs beta.
        script::push_click(static_cast<uint8_t>(col - 1), row);
        script::push_click(static_cast<uint8_t>(col + 3), row);
    };
    EXPECT_EQ(run({}), -1);   // waiting at the key prompt
    EXPECT_EQ(ran(), "beta\n");
}

TEST_F(Launch, RunsTheChosenProgramThenWaitsForAKey)
{
    program("alpha");
    program("beta");
    EXPECT_EQ(run({keys::down, keys::enter}), -1);   // waiting at the key prompt
    EXPECT_EQ(ran(), "beta\n");
    EXPECT_EQ(script::terminal_releases(), 1u);
    EXPECT_EQ(cells(centred_col(key_prompt), 25, 31), key_prompt);
    EXPECT_EQ(script::attr_at(centred_col(key_prompt), 25), 0x0F);
    // Row 12 held the first of the two entries, so a blank row shows that the menu was cleared
    // away.
    EXPECT_EQ(script::row_text(12), std::string(80, ' '));

    // The space answers the key prompt. The menu comes back with the entry that was run still
    // selected, not with the first.
    EXPECT_EQ(run({keys::down, keys::enter, keys::space}), -1);   // back in the menu
    EXPECT_EQ(launcher_menu.selected, 2);
    EXPECT_EQ(cells(38, 13, 7), " beta  ");
    EXPECT_EQ(script::attr_at(38, 13), 0x30);
    EXPECT_EQ(script::attr_at(38, 12), 0x1F);
}

TEST_F(Launch, PauseOffReturnsToTheMenuAtOnce)
{
    program("alpha");
    // The same keys end differently in the two runs. Here Esc is used up by the key prompt and the
    // launcher waits in the menu, hence -1; without the pause Esc reaches the menu and ends it
    // with 0.
    EXPECT_EQ(run({keys::enter, keys::esc}), -1);   // Esc answered the key prompt
    config("no pause\n");
    EXPECT_EQ(run({keys::enter, keys::esc}), 0);
    // Both runs are recorded, because the script appends and the folder is the same.
    EXPECT_EQ(ran(), "alpha\nalpha\n");
}

TEST_F(Launch, VanishedProgramIsNotFoundEvenWithoutPause)
{
    // alpha deletes beta while the menu still lists it, so the start fails on an entry that was
    // valid when the folder was scanned.
    program("alpha", "rm -f \"" + dir + "beta\"\n");
    program("beta");
    config("no pause\n");
    // No key is needed after alpha, as the pause is off. The failed start of beta waits all the
    // same, or its message would vanish at once.
    EXPECT_EQ(run({keys::enter, keys::down, keys::enter}), -1);
    const std::string message = dir + "beta not found";
    EXPECT_EQ(cells(centred_col(message), 12, message.size()), message);
    EXPECT_EQ(script::attr_at(centred_col(message), 12), 0x70);
    EXPECT_EQ(cells(centred_col(key_prompt), 25, 31), key_prompt);
    EXPECT_EQ(ran(), "alpha\n");

    // The run above deleted beta, so it has to be made again to be listed. The added space then
    // dismisses the message and leads back to the menu.
    program("beta");
    EXPECT_EQ(run({keys::enter, keys::down, keys::enter, keys::space}), -1);
    EXPECT_EQ(launcher_menu.selected, 2);
    EXPECT_EQ(script::attr_at(38, 13), 0x30);
}

TEST_F(Launch, OtherStartFailuresAreNamedWithTheReasonEvenWithoutPause)
{
    // The ending puts it in the menu, but without execute permission the system refuses to start
    // it.
    file("game.EXE", "not a program", 0644);
    config("no pause\n");
    EXPECT_EQ(run({keys::enter}), -1);
    const std::string message = "Cannot execute " + dir + "game.EXE: Access denied";
    EXPECT_EQ(cells(centred_col(message), 12, message.size()), message);
    EXPECT_EQ(cells(centred_col(key_prompt), 25, 31), key_prompt);
    // The space answers the prompt after the failure and Esc then leaves from the menu, so a
    // failed start does not end the launcher.
    EXPECT_EQ(run({keys::enter, keys::space, keys::esc}), 0);
}

TEST_F(Launch, LongNamesAreShownCutAndRunWhole)
{
    const std::string name = "a_program_whose_name_is_far_longer_than_any_label_of_the_menu";
    program(name);
    EXPECT_EQ(run({keys::enter}), -1);
    EXPECT_EQ(ran(), name + "\n");
    // The label has 35 characters, the leading blank and 34 of the name, with no room for a
    // closing blank. The file is still started under its full name.
    EXPECT_EQ(text_of(launcher.menu_entries[0].label), " " + name.substr(0, 34));
}

TEST_F(Launch, EscLeavesABlankScreenWithTheCursorShown)
{
    program("alpha");
    EXPECT_EQ(run({keys::esc}), 0);
    EXPECT_TRUE(blank_grey_screen());
    EXPECT_NE(platform::pc().cursor_shape, 0x2000);
    // Entries are numbered from 1, so 0 means that none was chosen.
    EXPECT_EQ(launcher_menu.selected, 0);
    EXPECT_EQ(ran(), "");
}

} // namespace
