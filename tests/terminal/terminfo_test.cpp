// The terminal description read by the program itself against the terminfo
// layer of ncurses: every description the system has, and damaged ones.
#include <gtest/gtest.h>
#include <dirent.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>
#include "platform/terminal/capabilities.h"
#include <term.h>   // last: it defines macros of common names

using platform::terminal::Capabilities;
using platform::terminal::format;
using platform::terminal::load_terminal_description;
using platform::terminal::terminal_capabilities;

namespace {

// Ties a terminfo name to the member that holds it, so one loop can compare them all.
// takes_parameters decides whether the raw template is compared or the string ready to send.
struct Field {
    const char* name;
    std::string Capabilities::*member;
    bool takes_parameters;
};

// Both loops of compare_description() run over this table: a capability added here is checked in
// every description tried, and one left out is not compared.
const Field fields[] = {
    {"cup", &Capabilities::cup, true},     {"home", &Capabilities::home, false}, {"cr", &Capabilities::cr, false},
    {"vpa", &Capabilities::vpa, true},     {"hpa", &Capabilities::hpa, true},    {"cud1", &Capabilities::cud1, false},
    {"cud", &Capabilities::cud, true},     {"cuu1", &Capabilities::cuu1, false}, {"cuu", &Capabilities::cuu, true},
    {"cuf1", &Capabilities::cuf1, false},  {"cuf", &Capabilities::cuf, true},    {"cub1", &Capabilities::cub1, false},
    {"cub", &Capabilities::cub, true},     {"el", &Capabilities::el, false},     {"clear", &Capabilities::clear, false},
    {"csr", &Capabilities::csr, true},     {"ind", &Capabilities::ind, false},   {"indn", &Capabilities::indn, true},
    {"ri", &Capabilities::ri, false},      {"rin", &Capabilities::rin, true},    {"il1", &Capabilities::il1, false},
    {"il", &Capabilities::il, true},       {"dl1", &Capabilities::dl1, false},   {"dl", &Capabilities::dl, true},
    {"sgr0", &Capabilities::sgr0, false},  {"bold", &Capabilities::bold, false}, {"blink", &Capabilities::blink, false},
    {"rev", &Capabilities::rev, false},    {"smul", &Capabilities::smul, false}, {"setaf", &Capabilities::setaf, true},
    {"setab", &Capabilities::setab, true}, {"op", &Capabilities::op, false},     {"civis", &Capabilities::civis, false},
    {"cnorm", &Capabilities::cnorm, false}, {"cvvis", &Capabilities::cvvis, false},
    {"smcup", &Capabilities::smcup, false}, {"rmcup", &Capabilities::rmcup, false},
    {"bel", &Capabilities::bel, false},    {"smam", &Capabilities::smam, false}, {"rmam", &Capabilities::rmam, false},
    {"smir", &Capabilities::smir, false},  {"ich", &Capabilities::ich, true},    {"ich1", &Capabilities::ich1, false},
    {"rmir", &Capabilities::rmir, false},  {"rmkx", &Capabilities::rmkx, false},
    {"rmacs", &Capabilities::rmacs, false},
};

// tputs() hands its output function one character and no context, so the string to fill is passed
// through this pointer. It is set only while sent() runs.
std::string* sink = nullptr;

int add_to_sink(int c)
{
    *sink += static_cast<char>(c);
    return c;
}

// What ncurses sends for s: its padding turned into pad characters.
std::string sent(const char* s)
{
    // Needs a terminal loaded by setupterm(), because the padding depends on its speed and pad
    // character. The 1 is the number of lines affected, which multiplies delays marked as
    // proportional.
    std::string out;
    sink = &out;
    tputs(s, 1, add_to_sink);
    sink = nullptr;
    return out;
}

// tigetstr() has two ways of giving no string: null when the capability is absent or cancelled,
// and -1 cast to a pointer when the name is not a string capability.
bool is_string(const char* s) { return s != nullptr && s != reinterpret_cast<const char*>(-1); }

// The capability as ncurses gives it: a template as it is, any other ready
// to send.
std::string reference(const Field& f)
{
    const char* s = tigetstr(f.name);
    if (!is_string(s)) return "";
    return f.takes_parameters ? std::string(s) : sent(s);
}

// A template as ncurses fills it in and pads it.
std::string reference_format(const std::string& cap, int p1, int p2)
{
    // tiparm() is variadic and templates may use up to nine parameters, so the seven unused ones
    // are passed as 0. Its result lies in a buffer of ncurses that later calls reuse; sent()
    // copies it at once.
    return sent(tiparm(cap.c_str(), p1, p2, 0, 0, 0, 0, 0, 0, 0));
}

bool ncurses_loads(const char* name, int fd)
{
    // setupterm() allocates a new terminal each time, so the last one is freed first; over all the
    // system's descriptions they would pile up.
    if (cur_term != nullptr) del_curterm(cur_term);
    int error = 0;
    // Given a place for the error, setupterm() returns a failure; with a null pointer there it
    // would print a message and end the test program.
    return setupterm(name, fd, &error) == 0;
}

// A terminal at 38400 bits a second, the speed of a pseudo-terminal, so
// that padding counts.
struct Pty {
    int master = -1, slave = -1;
    Pty()
    {
        termios t{};
        // Raw mode keeps the terminal driver from changing what passes through; the speed is set
        // after it on the same structure.
        cfmakeraw(&t);
        cfsetospeed(&t, B38400);
        cfsetispeed(&t, B38400);
        openpty(&master, &slave, nullptr, &t, nullptr);
    }
    // The descriptor is handed to both loaders, so a Pty has to outlive the comparisons made with
    // it.
    ~Pty()
    {
        close(slave);
        close(master);
    }
};

// Loads name with ncurses and with ours; where both have it, every field
// and each template filled in as ncurses does, for a spread of parameters
// in both orders. Templates already compared (with the same padding) are
// not done again.
void compare_description(const char* name, int fd, std::set<std::string>& templates_done)
{
    // ncurses goes first and stays loaded: reference(), tigetflag() and sent() below all ask its
    // current terminal.
    const bool theirs = ncurses_loads(name, fd);
    // Both must agree on whether the description loads at all. A mismatch ends this description
    // only; the caller's loop goes on to the next name.
    ASSERT_EQ(load_terminal_description(name, fd), theirs) << name;
    if (!theirs) return;
    const Capabilities ours = terminal_capabilities();
    for (const Field& f : fields) EXPECT_EQ(ours.*f.member, reference(f)) << name << " " << f.name;
    // tigetflag() gives 0 for an absent flag and -1 for a name that is no flag, so only a value
    // above 0 counts as set.
    EXPECT_EQ(ours.am, tigetflag("am") > 0) << name;
    EXPECT_EQ(ours.xenl, tigetflag("xenl") > 0) << name;
    EXPECT_EQ(ours.msgr, tigetflag("msgr") > 0) << name;
    // Colours count only when both can be set and also undone; if setaf, setab or op is missing, 0
    // is expected whatever the description's number says. An absent number, -1 from ncurses,
    // becomes 0 too.
    const bool usable = !ours.setaf.empty() && !ours.setab.empty() && !ours.op.empty();
    EXPECT_EQ(ours.colours, usable ? std::max(tigetnum("colors"), 0) : 0) << name;
    // A sample delay shows how this terminal pads. It is part of the key for finished templates,
    // so the same template is compared again under a description that pads differently.
    const std::string padding = sent("$<10>");
    for (const Field& f : fields) {
        const std::string& cap = ours.*f.member;
        // ncurses would take a parameter shown by %s or %l for a pointer.
        if (!f.takes_parameters || cap.find("%s") != std::string::npos || cap.find("%l") != std::string::npos ||
            !templates_done.insert(cap + '\0' + padding).second)
            continue;
        // The 49 pairs cross the points where output changes: with %i, 9 becomes 10 and 99 becomes
        // 100, one digit longer, and colour templates may branch at 8 or 16.
        for (int p1 : {0, 1, 9, 10, 99, 100, 255})
            for (int p2 : {0, 1, 9, 10, 99, 100, 255})
                EXPECT_EQ(format(cap, p1, p2), reference_format(cap, p1, p2))
                    << name << " " << f.name << " " << p1 << "," << p2;
    }
}

// The names of the descriptions in a terminfo directory's letter folders.
void add_names(const std::string& dir, std::set<std::string>& names)
{
    // A directory that does not exist adds nothing, since systems keep their descriptions in
    // different places.
    DIR* top = opendir(dir.c_str());
    if (top == nullptr) return;
    while (const dirent* letter = readdir(top)) {
        if (letter->d_name[0] == '.') continue;
        DIR* sub = opendir((dir + '/' + letter->d_name).c_str());
        // Plain files beside the letter folders cannot be opened as directories and are passed
        // over.
        if (sub == nullptr) continue;
        // The names go into a set, so one found in several directories is compared once.
        while (const dirent* e = readdir(sub))
            if (e->d_name[0] != '.') names.insert(e->d_name);
        closedir(sub);
    }
    closedir(top);
}

TEST(TerminalDescription, EveryDescriptionOfTheSystemReadsAsNcursesReadsIt)
{
    std::set<std::string> names;
    for (const char* dir : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) add_names(dir, names);
    // Without this check a system with no descriptions would give an empty loop and a passing
    // test.
    ASSERT_TRUE(names.count("xterm")) << "the system's terminfo directories hold no xterm";
    Pty pty;
    // Shared by all names, because many descriptions use the same templates; comparing each again
    // with 49 pairs would only repeat work.
    std::set<std::string> templates_done;
    for (const std::string& name : names) compare_description(name.c_str(), pty.slave, templates_done);
    std::printf("compared %zu descriptions, %zu distinct templates\n", names.size(), templates_done.size());
}

// A compiled description: names, flags, numbers (16 bits, or 32 in the
// extended-number form) and strings (nullptr: absent), each by its index.
std::string compiled(bool wide, const std::vector<uint8_t>& flags, const std::vector<int>& numbers,
                     const std::vector<const char*>& strings)
{
    // The string table is built apart from the rest, since the header states its size before the
    // offsets and the strings themselves are written.
    std::string out, table;
    // Numbers are stored low byte first, whatever the machine running the test.
    auto put16 = [&](int v) {
        out += static_cast<char>(v & 0xff);
        out += static_cast<char>(v >> 8 & 0xff);
    };
    const std::string names = "t|a test terminal";
    // The first value tells the form: 0432 has 16-bit numbers, 01036 has 32-bit ones. The size of
    // the names includes their closing NUL. With the table size put below, the header is six
    // values, 12 bytes.
    for (int v : {wide ? 01036 : 0432, static_cast<int>(names.size() + 1), static_cast<int>(flags.size()),
                  static_cast<int>(numbers.size()), static_cast<int>(strings.size())})
        put16(v);
    for (const char* s : strings)
        if (s) table += std::string(s) + '\0';
    put16(static_cast<int>(table.size()));
    out += names + '\0';
    out.append(flags.begin(), flags.end());
    // The numbers must begin at an even position, so an odd total of names and flags gets a filler
    // byte.
    if (out.size() % 2) out += '\0';
    for (int n : numbers) {
        put16(n);
        // The upper half of a wide number: 0x1000000 is written as 0 and then 0x100. A negative
        // one, meaning absent, gets -1 in both halves.
        if (wide) put16(n < 0 ? -1 : n >> 16);
    }
    // The offsets are counted in the order in which the table was filled; an absent string gets -1
    // and takes no space.
    int offset = 0;
    for (const char* s : strings) {
        put16(s ? offset : -1);
        if (s) offset += static_cast<int>(std::strlen(s)) + 1;
    }
    return out + table;
}

// am, 256 colours, cup (index 10), bel (1) with padding, setaf, setab, op.
std::string small_entry(bool wide = false, int colours = 256)
{
    // 361 places, so that index 360, the highest one used, exists. All others stay absent.
    std::vector<const char*> strings(361, nullptr);
    strings[1] = "\007$<5>";
    strings[10] = "\033[%i%p1%d;%p2%dH";
    strings[297] = "\033[39;49m";
    strings[359] = "\033[38;5;%p1%dm";
    strings[360] = "\033[48;5;%p1%dm";
    std::vector<int> numbers(14, -1);
    numbers[13] = colours;
    return compiled(wide, {0, 1}, numbers, strings);
}

// small_entry() with one extended flag, XT, after it.
std::string with_extended_flag()
{
    std::string bytes = small_entry();
    // The extended part also starts at an even position. The literal after it contains NULs, so
    // its length is given: 10 bytes of counts, 2 for the flag and its filler, 2 for the name's
    // offset, 3 for the name.
    if (bytes.size() % 2) bytes += '\0';
    // Counts: one flag, no numbers, no strings, one name of 3 bytes.
    return bytes + std::string("\1\0\0\0\0\0\1\0\3\0" "\1\0" "\0\0" "XT\0", 17);
}

void set_short(std::string& bytes, size_t at, int v)
{
    bytes[at] = static_cast<char>(v & 0xff);
    bytes[at + 1] = static_cast<char>(v >> 8 & 0xff);
}

// Where the string offsets of small_entry() start.
constexpr size_t offsets_at = 12 + 18 + 2 + 14 * 2;

// Works on its own copy, so each damaged case starts from the same whole entry.
std::string with(std::string bytes, size_t at, int v)
{
    set_short(bytes, at, v);
    return bytes;
}

TEST(TerminalDescription, DamagedFilesAndNamesReadAsNcursesReadsThem)
{
    // mkdtemp() writes the final name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char dir_template[] = "/tmp/terminfo-test.XXXXXX";
    const std::string dir = mkdtemp(dir_template);
    // Descriptions are looked up in a folder named after their first letter, which is why the test
    // names begin with b.
    mkdir((dir + "/b").c_str(), 0700);
    mkdir((dir + "/b/b").c_str(), 0700);   // so that b/b/../bv-small is a path
    const std::string entry = small_entry();
    struct Case {
        const char* what;
        const char* name;
        std::string bytes;   // written as dir/b/name
        bool loads;
    };
    // Position 0 holds the magic number and 8 the count of strings. String n has its offset at
    // offsets_at + 2 * n, so cup, index 10, is at 80 and bel, index 1, at 62.
    const Case cases[] = {
        {"a whole small description", "bv-small", entry, true},
        {"32-bit numbers: colours past 16 bits", "bv-wide", small_entry(true, 0x1000000), true},
        {"an extended flag after the strings", "bv-extended", with_extended_flag(), true},
        {"the extended names cut short", "bv-extended-cut", with_extended_flag().substr(0, with_extended_flag().size() - 1),
         false},
        {"a few bytes after the strings, too few for an extended header", "bv-tail", entry + std::string(9, '\xff'),
         true},
        {"a header cut short", "bv-short", entry.substr(0, 11), false},
        {"the string table cut short", "bv-cut", entry.substr(0, entry.size() - 3), false},
        {"a wrong magic number", "bv-magic", with(entry, 0, 0433), false},
        {"a negative count", "bv-negative", with(entry, 8, -5), false},
        {"more strings than the file holds", "bv-counts", with(entry, 8, 30000), false},
        {"a string offset past the table: that string is absent", "bv-offset", with(entry, offsets_at + 2 * 10, 9999),
         true},
        {"a string without its end in the table", "bv-unended",
         entry.substr(0, entry.size() - 1) + "x" /* the last string's NUL */, true},
        {"a cancelled string", "bv-cancelled", with(entry, offsets_at + 2, -2), true},
        {"an empty file", "bv-empty", "", false},
        {"a name with a slash", "b/../bv-small", "", false},
        {"a name going up", "..", "", false},
        {"an empty name", "", "", false},
    };
    // The three names that are not plain file names have no bytes and are not written. The empty
    // file has none either, but its bv- prefix gets it created.
    for (const Case& c : cases)
        if (!c.bytes.empty() || std::strncmp(c.name, "bv-", 3) == 0)
            std::ofstream(dir + "/b/" + c.name, std::ios::binary) << c.bytes;
    // Has to be set before either loader runs, as it sends the search to the test directory.
    setenv("TERMINFO", dir.c_str(), 1);
    Pty pty;
    for (const Case& c : cases) {
        EXPECT_EQ(load_terminal_description(c.name, pty.slave), c.loads) << c.what;
        // A new set for each case: these entries share their templates, and a common set would
        // skip them after the first.
        std::set<std::string> templates_done;
        compare_description(c.name, pty.slave, templates_done);
    }
    // The environment belongs to the whole process, so tests run later would still search here.
    unsetenv("TERMINFO");
    for (const Case& c : cases) std::remove((dir + "/b/" + c.name).c_str());
    // From the inside out, since rmdir() removes only empty directories.
    rmdir((dir + "/b/b").c_str());
    rmdir((dir + "/b").c_str());
    rmdir(dir.c_str());
}

// A damaged description asking for hours of padding gets a bounded amount.
TEST(TerminalDescription, AnEndlessDelayGivesBoundedPadding)
{
    char dir_template[] = "/tmp/terminfo-test.XXXXXX";
    const std::string dir = mkdtemp(dir_template);
    mkdir((dir + "/b").c_str(), 0700);
    std::vector<const char*> strings(2, nullptr);
    // The first number does not fit any integer type and the second alone asks for more than a
    // day, so both reading the digits and adding up the delays are tried.
    strings[1] = "\007$<99999999999999999999999>$<99999999>";
    std::ofstream(dir + "/b/bv-slow", std::ios::binary) << compiled(false, {0, 1}, {-1}, strings);
    setenv("TERMINFO", dir.c_str(), 1);
    Pty pty;
    ASSERT_TRUE(load_terminal_description("bv-slow", pty.slave));
    const std::string bel = terminal_capabilities().bel;
    // The limit of 65535 pad characters is for the whole string, not for each of the two delays.
    // The bell itself stays in front.
    EXPECT_EQ(bel, "\007" + std::string(65535, '\0'));
    unsetenv("TERMINFO");
    std::remove((dir + "/b/bv-slow").c_str());
    rmdir((dir + "/b").c_str());
    rmdir(dir.c_str());
}

} // namespace
