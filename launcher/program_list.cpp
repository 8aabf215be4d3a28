// The menu's programs: the directory scan, the named list of the
// configuration file, sorting and label padding.
#include "common/bytes.h"
#include "launcher/config.h"
#include "launcher/launcher_state.h"
#include "launcher/paths.h"
#include "launcher/program_list.h"
#include "platform/exec.h"

namespace {

Text name_of(const platform::FindData& found)
{
    int n = 0;
    while (n < file_name_capacity && found.name[n] != 0) ++n;
    return Text(reinterpret_cast<const uint8_t*>(found.name), static_cast<uint8_t>(n));
}

bool same_ignoring_case(Text a, Text b, int count)
{
    for (int i = 0; i < count; ++i)
        if (upper_ascii(a[i]) != upper_ascii(b[i])) return false;
    return true;
}

// A config name names a program of the directory when the two agree in
// capitals, or when the config name is the program's name with the ".EXE"
// that the file added to a bare name (a program without an extension).
bool names_program(Text config_name, Text program)
{
    const int n = program.length();
    if (config_name.length() == n) return same_ignoring_case(config_name, program, n);
    return config_name.length() == n + 4 && same_ignoring_case(config_name, program, n) &&
           same_ignoring_case(Text(config_name.chars + n, 4), ".EXE", 4);
}

void mark_config_entry(Text program)
{
    for (int i = 0; i < launcher.config_count; ++i) {
        ConfigEntry& entry = launcher.config_entries[i];
        if (!entry.found.empty() || !names_program(entry.name, program)) continue;
        entry.found.assign(program.chars, program.length());
        return;
    }
}

void add_found_program(Text program)
{
    MenuEntry& entry = launcher.menu_entries[launcher.entry_count++];
    entry.file_name.assign(program.chars, program.length());
    entry.label.assign(" ");
    entry.label.append(shown(program));
}

void take_found_name(Text program)
{
    if (same_text(program, launcher.own_name)) return;
    if (launcher.named_list) {
        mark_config_entry(program);
    } else {
        add_found_program(program);
    }
}

// The named list in the order of the file: every entry whose program was
// found, labelled with its description.
void collect_named_entries()
{
    for (int i = 0; i < launcher.config_count; ++i) {
        const ConfigEntry& config = launcher.config_entries[i];
        if (config.found.empty()) continue;
        MenuEntry& entry = launcher.menu_entries[launcher.entry_count++];
        entry.file_name = config.found;
        entry.label.assign(config.description);
    }
}

// Plain byte order; of two texts that agree as far as the shorter one goes,
// the shorter comes first.
bool label_greater(Text a, Text b)
{
    const int n = a.length() < b.length() ? a.length() : b.length();
    for (int i = 0; i < n; ++i)
        if (a[i] != b[i]) return a[i] > b[i];
    return a.length() > b.length();
}

} // namespace

void scan_programs()
{
    char dir[joined_path_capacity];
    join_path(dir, launcher.home_dir, "");
    platform::FindData found;
    uint16_t result = platform::find_first_program(dir, &found);
    while (result == platform::dos_ok && launcher.entry_count < max_menu_entries) {
        take_found_name(name_of(found));
        result = platform::find_next_program(&found);
    }
    platform::find_close_program(&found);
    if (launcher.named_list) collect_named_entries();
}

// A gap sort: the gap halves from the entry count down to 1, and at each gap
// passes swap the pairs out of order until a pass swaps nothing.
void sort_entries()
{
    const int n = launcher.entry_count;
    MenuEntry* entries = launcher.menu_entries;
    for (int gap = n / 2; gap >= 1; gap /= 2) {
        bool swapped = true;
        while (swapped) {
            swapped = false;
            for (int j = 0; j + gap < n; ++j) {
                if (!label_greater(entries[j].label, entries[j + gap].label)) continue;
                const MenuEntry held = entries[j];
                entries[j] = entries[j + gap];
                entries[j + gap] = held;
                swapped = true;
            }
        }
    }
}

void pad_labels()
{
    int longest = 0;
    for (int i = 0; i < launcher.entry_count; ++i) {
        auto& label = launcher.menu_entries[i].label;
        while (!label.empty() && label[label.length() - 1] == ' ') label.truncate(label.length() - 1);
        if (label.length() > longest) longest = label.length();
    }
    launcher.label_width = static_cast<uint8_t>(longest + 1);
    for (int i = 0; i < launcher.entry_count; ++i) {
        auto& label = launcher.menu_entries[i].label;
        while (label.length() < launcher.label_width && label.push(' ')) {}
    }
}
