// The launcher soak: a run makes a directory of programs with random names
// (some not runnable, a directory among them), a random runpick.cfg or none,
// and a random command line, then moves through the menu, runs programs,
// and now and then deletes one it shows. While the menu waits, its screen
// must be the one it drew with only the bar moved: one entry highlighted,
// always in the same place for the same entry.
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <utility>
#include "launcher/config.h"
#include "launcher/launcher_state.h"
#include "launcher/runpick.h"
#include "platform/exit.h"
#include "platform/host.h"
#include "platform/keys.h"
#include "platform/pc/model.h"
#include "tests/soak/soak.h"

namespace keys = platform::keys;

namespace {

const char menu_prompt[] = " to select, Enter to execute, Esc to quit";

struct RunpickRun {
    explicit RunpickRun(uint64_t seed) : rng(seed) {}
    Rng rng;
    std::string home;
    std::vector<std::string> programs;       // the runnable files made
    uint8_t rows = 25;
    uint64_t keys_left = 0;
    uint64_t pushed = 0;
    bool in_menu = false;                    // the last wait was the menu's
    std::vector<uint8_t> menu_chars;         // the menu as drawn at its first wait
    std::map<int, std::pair<int, int>> bar;  // entry -> (row, column) of its highlight
    bool left_by_esc = false;
};

std::string random_name(Rng& rng)
{
    static const std::vector<std::string> parts = {"a", "b", "Z", "x", "0", "9", ".", "_", "-", " ",
                                                   "book", "Tool", "\xc3\xa9", "\xe2\x94\x80"};
    std::string name;
    const int length = rng.chance(0.05) ? 60 + rng.below(120) : 1 + rng.below(12);
    while (static_cast<int>(name.size()) < length) name += rng.pick(parts);
    if (rng.chance(0.3)) name += rng.chance(0.5) ? ".exe" : ".EXE";
    return name == "." || name == ".." ? name + "x" : name;
}

void make_programs(RunpickRun& r, const std::string& own_name)
{
    static const int counts[] = {0, 1, 2, 5, 8, 9, 15, 16, 17, 30, 31, 40, 56, 57, 60};
    const int count = counts[r.rng.below(15)];
    for (int i = 0; i < count; ++i) {
        const std::string path = r.home + random_name(r.rng);
        if (path == r.home + own_name || std::filesystem::exists(path)) continue;
        write_file(path, "#!/bin/sh\nexit " + std::to_string(r.rng.below(3)) + "\n");
        const bool runnable = r.rng.chance(0.85);
        chmod(path.c_str(), runnable ? 0755 : 0644);
        if (runnable) r.programs.push_back(path);
    }
    if (r.rng.chance(0.2)) mkdir((r.home + "folder.exe").c_str(), 0755);
    write_file(r.home + own_name, "#!/bin/sh\n");
    chmod((r.home + own_name).c_str(), 0755);
}

std::string config_line(RunpickRun& r)
{
    const std::string name = r.programs.empty() || r.rng.chance(0.2)
                                 ? random_name(r.rng)
                                 : std::filesystem::path(r.rng.pick(r.programs)).filename().string();
    switch (r.rng.below(12)) {
    case 0: return std::to_string(r.rng.below(10));
    case 1: return "Colour:" + std::to_string(1 + r.rng.below(7));
    case 2: return r.rng.chance(0.5) ? "  no pause  " : "NO PAUSE";
    case 3: case 4: case 5: return name + "=" + random_name(r.rng) + " described";
    case 6: return " " + name + " = " + std::string(r.rng.below(70), 'd');
    case 7: return "=no name";
    case 8: return std::string(r.rng.below(300), 't');
    case 9: return "";
    case 10: return "   ";
    default: return "Title " + random_name(r.rng) + (r.rng.chance(0.3) ? ": after a colon" : "");
    }
}

void write_config(RunpickRun& r)
{
    if (r.rng.chance(0.4)) return;
    static const char* const names[] = {"runpick.cfg", "RUNPICK.CFG", "RunPick.Cfg"};
    std::string text;
    const int lines = r.rng.below(30);
    for (int i = 0; i < lines; ++i) text += config_line(r) + (r.rng.chance(0.3) ? "\r\n" : "\n");
    write_file(r.home + names[r.rng.below(3)], text);
}

std::vector<std::string> command_line(Rng& rng)
{
    const int kind = rng.below(40);
    if (kind == 0) return {"?"};
    if (kind == 1) return {"a?b"};
    if (kind == 2) return {"x", "y"};
    return {};
}

void push(RunpickRun& r, uint16_t key)
{
    script::push_key(key);
    note_key(key);
    ++r.pushed;
}

bool menu_showing(const RunpickRun& r)
{
    return script::row_text(r.rows - 1).find(menu_prompt) != std::string::npos;
}

// The highlighted cells: one run on one row, as wide as a label.
void check_bar(RunpickRun& r)
{
    const uint8_t s = launcher_menu.selected;
    soak_check(s >= 1 && s <= launcher.entry_count, "the selection is outside the menu");
    int bar_row = 0, bar_col = 0, cells = 0;
    for (int row = 1; row <= r.rows; ++row)
        for (int col = 1; col <= 80; ++col) {
            if (script::attr_at(col, row) != launcher_menu.highlight_attr) continue;
            if (cells == 0) {
                bar_row = row;
                bar_col = col;
            }
            soak_check(row == bar_row && col == bar_col + cells, "more than one entry is highlighted");
            ++cells;
        }
    // Labels are padded to label_width, which can pass their capacity by one.
    soak_check(cells == launcher.menu_entries[s - 1].label.length() &&
                   cells == std::min<int>(launcher.label_width, label_capacity),
               "the bar is not one label wide");
    const auto [known, fresh] = r.bar.insert({s, {bar_row, bar_col}});
    soak_check(fresh || known->second == std::make_pair(bar_row, bar_col), "the bar of an entry moved");
}

void check_menu(RunpickRun& r)
{
    std::vector<uint8_t> chars;
    for (int row = 1; row <= r.rows; ++row)
        for (int col = 1; col <= 80; ++col) chars.push_back(script::char_at(col, row));
    if (!r.in_menu) {
        r.menu_chars = chars;
        r.bar.clear();
    }
    soak_check(chars == r.menu_chars, "the menu's characters changed while it was shown");
    soak_check(script::char_at(1, r.rows) == 192 && script::char_at(80, r.rows) == 217,
               "the menu's frame is broken");
    check_bar(r);
}

void choose_key(RunpickRun& r)
{
    const bool menu = menu_showing(r);
    if (menu) check_menu(r);
    r.in_menu = menu;
    if (r.keys_left == 0) return;
    --r.keys_left;
    if (!menu) {
        push(r, r.rng.chance(0.5) ? keys::enter : static_cast<uint16_t>(r.rng.below(0x10000)));
        return;
    }
    if (!r.programs.empty() && r.rng.chance(0.02)) {   // a program goes away while it is listed
        std::remove(r.programs.back().c_str());
        r.programs.pop_back();
    }
    static const std::vector<WeightedKey> menu_keys = {
        {keys::up, 10},    {keys::down, 10}, {keys::home, 2},  {keys::end, 2}, {keys::left, 4},
        {keys::right, 4},  {keys::enter, 3}, {keys::esc, 0.5}, {keys::pgdn, 1}, {keys::f(1), 0.5},
        {char_key('q'), 1}, {char_key(' '), 1}};
    const uint16_t key = pick_key(r.rng, menu_keys);
    r.left_by_esc = key == keys::esc;
    push(r, key);
}

void set_arguments(const std::string& own_path, const std::vector<std::string>& args)
{
    static std::vector<std::string> words;
    static std::vector<const char*> argv;
    words = args;
    words.insert(words.begin(), own_path);
    argv.clear();
    for (const std::string& w : words) argv.push_back(w.c_str());
    platform::set_arguments(static_cast<int>(argv.size()), argv.data());
}

} // namespace

void runpick_soak_run(uint64_t seed, SoakResult& result)
{
    RunpickRun r(seed);
    const NamedProfile& profile = r.rng.pick(soak_profiles());
    const std::string dir = fresh_dir("runpick");
    r.home = dir + "/shelf/";
    mkdir(r.home.c_str(), 0755);
    const std::string own_name = r.rng.chance(0.5) ? "runpick" : "RUNPICK.EXE";
    make_programs(r, own_name);
    write_config(r);
    const std::vector<std::string> args = command_line(r.rng);
    r.keys_left = 20 + r.rng.below(r.rng.chance(0.8) ? 300 : 3000);
    r.rows = profile.profile.start_rows;
    set_soak_context("runpick run with --run-seed " + std::to_string(seed) + ": " + profile.name + ", " +
                     std::to_string(r.programs.size()) + " programs, " + std::to_string(r.keys_left) + " keys");

    script::reset(profile.profile);
    set_arguments(r.home + own_name, args);
    script::on_idle([&r] { choose_key(r); });
    const int code = script::run([] {
        runpick_main();
        platform::exit_program(0);
    });
    soak_check(code == 0 || code == -1, "runpick ended with exit code " + std::to_string(code));
    if (code == 0 && r.left_by_esc) {
        for (int row = 1; row <= r.rows; ++row)
            for (int col = 1; col <= 80; ++col)
                soak_check(script::char_at(col, row) == ' ' && script::attr_at(col, row) == 0x07,
                           "the screen is not left blank, at row " + std::to_string(row));
        soak_check((platform::pc().cursor_shape & 0x2000) == 0, "the cursor is hidden at the end");
    }
    std::filesystem::remove_all(dir);
    result.keys += r.pushed - script::keys_left();
    result.children += script::terminal_releases();
    ++result.runs;
}
