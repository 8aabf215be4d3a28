// runpick.cfg: the four kinds of line, their order, the limits, and the named
// program list that program lines make.
#include "launcher/config.h"
#include "tests/launcher/launcher_fixture.h"
#include "tests/support/no_hang.h"

namespace {

using Config = LauncherDir;

struct ConfigCase {
    const char* what;
    std::string text;
    int colour;
    bool pause;
    bool named;
    std::vector<std::string> titles;
    std::vector<std::string> entries;
};

const std::string long_x(255, 'x');

std::string entry_text(const ConfigEntry& entry) { return text_of(entry.name) + "=" + text_of(entry.description); }

const ConfigCase config_cases[] = {
    {"usage example, CR LF lines", "   1\r\n   Computer Magazine\r\n   July, 1992\r\n", 1, true, false,
     {" Computer Magazine ", " July, 1992 "}, {}},
    {"every scheme up to 7", "7", 7, true, false, {}, {}},
    {"8 and 0 are titles", "8\n0\n", 1, true, false, {" 8 ", " 0 "}, {}},
    {"colon prefix", "Colour:2\n", 2, true, false, {}, {}},
    {"rest after the colon is not trimmed", "Colour: 2\n", 1, true, false, {"  2 "}, {}},
    {"program line", "wp = Word processor\n", 1, true, true, {}, {"wp.EXE= Word processor"}},
    {"colon before a program line", "Menu: wp=Word processor\n", 1, true, true, {}, {"wp.EXE=Word processor"}},
    {"name with an extension", "edit.com=Editor\n", 1, true, true, {}, {"edit.com=Editor"}},
    {"no pause", "2\nthe end: no pause\n", 2, false, false, {}, {}},
    {"pause test comes before programs", "Demo=No pause needed\n", 1, false, false, {}, {}},
    {"= first is a title", "=x\n", 1, true, false, {" =x "}, {}},
    {"= first after the spaces: named, ignored", "A: =x\n", 1, true, true, {}, {}},
    {"spaces only: a title of two spaces", "    \nNext\n", 1, true, false, {"  ", " Next "}, {}},
    {"empty lines skipped", "\n\r\n\nTitle", 1, true, false, {" Title "}, {}},
    {"three titles at most", "One\nTwo\nThree\nFour\n", 1, true, false, {" One ", " Two ", " Three "}, {}},
    {"a title keeps 70 characters", long_x + "\n", 1, true, false, {" " + std::string(69, 'x')}, {}},
    {"a line keeps 255 characters", long_x + "=cut off\n3\n", 3, true, false, {" " + std::string(69, 'x')}, {}},
    {"a long name leaves the description whole", std::string(200, 'n') + "=" + std::string(54, 'd'), 1,
     true, true, {}, {std::string(200, 'n') + ".EXE=" + std::string(35, 'd')}},
    {"UTF-8 in code page 437, ? without a form, other bytes as they are",
     "B\xc3\xbc""cher \xe2\x82\xac \x81\xff\nwp=Gr\xc3\xb6\xc3\x9f""e \xe2\x95\x90\n", 1, true, true,
     {" B\x81""cher ? \x81\xff "}, {"wp.EXE=Gr\x94\xe1""e \xcd"}},
    {"end-of-file mark", "3\n\x1a\nTitle\n", 3, true, false, {}, {}},
};

TEST_F(Config, LinesAreTakenByTheirKind)
{
    for (const ConfigCase& c : config_cases) {
        SCOPED_TRACE(c.what);
        config(c.text);
        reset_launcher();
        launcher.home_dir.assign(dir.c_str());
        read_config();
        EXPECT_EQ(launcher.colour_option, c.colour);
        EXPECT_EQ(launcher.pause_after_run, c.pause);
        EXPECT_EQ(launcher.named_list, c.named);
        std::vector<std::string> titles, entries;
        for (int i = 0; i < launcher.title_count; ++i) titles.push_back(text_of(launcher.titles[i]));
        for (int i = 0; i < launcher.config_count; ++i) entries.push_back(entry_text(launcher.config_entries[i]));
        EXPECT_EQ(titles, c.titles);
        EXPECT_EQ(entries, c.entries);
    }
}

TEST_F(Config, TwentyProgramLinesAtMost)
{
    std::string text;
    for (int i = 1; i <= 21; ++i) text += "P" + std::to_string(i) + "=x\n";
    config(text);
    reset_launcher();
    launcher.home_dir.assign(dir.c_str());
    read_config();
    ASSERT_EQ(launcher.config_count, 20);
    EXPECT_EQ(entry_text(launcher.config_entries[19]), "P20.EXE=x");
}

TEST_F(Config, FileNameIgnoresCaseAndAMissingFileKeepsTheDefaults)
{
    file("A.EXE", "");
    EXPECT_EQ(run({}), -1);
    EXPECT_EQ(launcher.colour_option, 1);
    EXPECT_TRUE(launcher.pause_after_run);
    EXPECT_EQ(launcher.title_count, 0);

    file("RUNPICK.CFG", "4\nTitle\n");
    EXPECT_EQ(run({}), -1);
    EXPECT_EQ(launcher.colour_option, 4);
    EXPECT_EQ(launcher.title_count, 1);
}

std::vector<std::pair<std::string, std::string>> menu_of()
{
    std::vector<std::pair<std::string, std::string>> out;
    for (int i = 0; i < launcher.entry_count; ++i)
        out.push_back({text_of(launcher.menu_entries[i].file_name), text_of(launcher.menu_entries[i].label)});
    return out;
}

// The named list keeps the order of the file, shows the descriptions, and
// runs the file under the name the directory gives it.
TEST_F(Config, AConfigurationFileThatIsADeviceOrAPipeCountsAsAbsent)
{
    for (const char* what : {"/dev/zero", "pipe"}) {
        SCOPED_TRACE(what);
        std::filesystem::remove(dir + "runpick.cfg");
        if (std::string(what) == "pipe") ASSERT_EQ(mkfifo((dir + "runpick.cfg").c_str(), 0644), 0);
        else std::filesystem::create_symlink(what, dir + "runpick.cfg");
        EXPECT_TRUE(returns_true_in_time([this] {
            reset_launcher();
            launcher.home_dir.assign(dir.c_str());
            read_config();
            return launcher.title_count == 0 && launcher.config_count == 0 && launcher.colour_option == 1;
        }));
    }
}

TEST_F(Config, NamedListInFileOrderWithDescriptions)
{
    file("WP.EXE", "");
    file("A.EXE", "");
    file("game.exe", "");
    file("tool", "", 0755);
    config("wp = Word processor\nmissing=Not there\nA=First\ngame=Game\ntool=Tool\n");
    EXPECT_EQ(run({}), -1);
    EXPECT_EQ(menu_of(), (std::vector<std::pair<std::string, std::string>>{
                             {"WP.EXE", " Word processor "},
                             {"A.EXE", "First" + std::string(11, ' ')},
                             {"game.exe", "Game" + std::string(12, ' ')},
                             {"tool", "Tool" + std::string(12, ' ')},
                         }));
    EXPECT_EQ(launcher.label_width, 16);
}

// The label is the description, whatever the length of the program's name.
TEST_F(Config, LongProgramNamesKeepTheirLabels)
{
    const std::string description = "Description of thirty-five letters.";
    for (int length : {30, 45, 120}) {
        SCOPED_TRACE(length);
        const std::string name(length, 'p');
        file(name, "", 0755);
        config(name + "=" + description + "\n");
        EXPECT_EQ(run({}), -1);
        ASSERT_EQ(launcher.entry_count, 1);
        EXPECT_EQ(text_of(launcher.menu_entries[0].label), description);
        std::filesystem::remove(dir + name);
    }
}

// The message names the folder and each program as the file named it.
TEST_F(Config, NamedProgramsNotFoundEndTheLauncher)
{
    file("A.EXE", "");
    config("nothing=Not here\nTool.Exe=Not either\n");
    EXPECT_EQ(run({}), 0);
    const std::string message = "Required files not found in " + dir + ": nothing, Tool.Exe";
    EXPECT_EQ(cells(1, 1, static_cast<int>(message.size()) + 1), message + " ");
}

} // namespace
