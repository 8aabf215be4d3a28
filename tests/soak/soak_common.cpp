#include <sys/stat.h>
#include <dirent.h>
#include <sanitizer/common_interface_defs.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include "common/text/cp437.h"
#include "common/text/hosted/utf8_string.h"
#include "platform/pc/model.h"
#include "tests/soak/soak.h"

namespace {

std::string context;
std::deque<uint16_t> last_keys;

std::string describe_keys()
{
    std::string text;
    char word[8];
    for (uint16_t k : last_keys) {
        std::snprintf(word, sizeof word, " %04X", k);
        text += word;
    }
    return text;
}

} // namespace

uint16_t pick_key(Rng& rng, const std::vector<WeightedKey>& keys)
{
    double total = 0;
    for (const WeightedKey& k : keys) total += k.weight;
    double at = std::uniform_real_distribution<double>(0, total)(rng.gen);
    for (const WeightedKey& k : keys) {
        if (at < k.weight) return k.key;
        at -= k.weight;
    }
    return keys.back().key;
}

uint16_t char_key(char ch)
{
    const auto c = static_cast<uint8_t>(ch);
    return static_cast<uint16_t>(platform::scan_code_for(c) << 8 | c);
}

void push_text(const std::string& text)
{
    for (char ch : text) {
        script::push_key(char_key(ch));
        note_key(char_key(ch));
    }
}

const std::vector<NamedProfile>& soak_profiles()
{
    using platform::Adapter;
    static const std::vector<NamedProfile> profiles = {
        {"VGA colour 25 rows", script::vga(true, 25)},
        {"80x24 terminal, 24 rows", script::vga(true, 24)},
        {"EGA colour 43 rows", {Adapter::ega, true, 3, 43, 43}},
        {"VGA colour 50 rows", script::vga(true, 50)},
        {"CGA 25 rows", script::cga()},
        {"monochrome adapter 25 rows", script::mono_mda()},
        {"EGA monochrome 43 rows", {Adapter::ega, false, 7, 43, 43}},
        {"VGA monochrome display 50 rows", script::vga(false, 50)},
    };
    return profiles;
}

void set_soak_context(const std::string& text)
{
    context = text;
    last_keys.clear();
}

void note_key(uint16_t key)
{
    last_keys.push_back(key);
    if (last_keys.size() > 40) last_keys.pop_front();
}

void report_context()
{
    std::fprintf(stderr, "soak: %s\nsoak: the last keys (BIOS codes):%s\n", context.c_str(),
                 describe_keys().c_str());
}

[[noreturn]] void soak_failure(const std::string& what)
{
    std::fprintf(stderr, "soak FAILED: %s\n", what.c_str());
    report_context();
    std::string screen;
    for (char ch : script::screen_text()) {
        if (ch == '\n') screen += ch;
        else append_utf8(screen, cp437_unicode[static_cast<uint8_t>(ch)]);
    }
    std::fprintf(stderr, "soak: the screen:\n%s", screen.c_str());
    std::abort();
}

void soak_check(bool holds, const std::string& what)
{
    if (!holds) soak_failure(what);
}

std::string fresh_dir(const std::string& name)
{
    static std::string root;
    static int count = 0;
    if (root.empty()) {
        std::string pattern = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/soak-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) soak_failure("cannot make a temporary directory");
        root = pattern;
        __sanitizer_set_death_callback(report_context);
    }
    const std::string dir = root + "/" + name + std::to_string(++count);
    if (mkdir(dir.c_str(), 0700) != 0) soak_failure("cannot make " + dir);
    return dir;
}

void write_file(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> files_in(const std::string& dir)
{
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (const dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}
