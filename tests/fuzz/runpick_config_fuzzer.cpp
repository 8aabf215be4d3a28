// runpick on any runpick.cfg: the whole launcher starts in a folder of a few
// programs with the input as its configuration file, draws its menu and
// moves through it, without running anything.
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include "launcher/runpick.h"
#include "platform/host.h"
#include "platform/keys.h"
#include "platform/script/script.h"

namespace {

void write_whole(const std::string& path, const uint8_t* data, size_t size)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) std::abort();
}

std::string made_dir;
void remove_made_dir() { std::filesystem::remove_all(made_dir); }

// The folder, made once (in memory where the system offers it, as the file
// is written for every input): runpick itself and programs that a
// configuration may name, in the cases a user writes them.
const std::string& home()
{
    static const std::string dir = [] {
        char in_memory[] = "/dev/shm/runpick_fuzz_XXXXXX";
        char on_disk[] = "/tmp/runpick_fuzz_XXXXXX";
        const char* made = mkdtemp(in_memory);
        if (made == nullptr) made = mkdtemp(on_disk);
        if (made == nullptr) std::abort();
        made_dir = made;
        std::atexit(remove_made_dir);
        const std::string d = made_dir + "/";
        for (const char* name : {"RUNPICK.EXE", "A.EXE", "EDIT.EXE", "game.exe", "Tool.Exe", "B.COM"}) {
            write_whole(d + name, nullptr, 0);
            chmod((d + name).c_str(), 0755);
        }
        return d;
    }();
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    namespace k = platform::keys;
    const std::string& dir = home();
    write_whole(dir + "runpick.cfg", data, size);
    const std::string self = dir + "RUNPICK.EXE";
    const char* argv[] = {self.c_str()};
    script::reset(script::vga());
    platform::set_arguments(1, argv);
    for (uint16_t key : {k::down, k::down, k::right, k::end, k::left, k::up, k::home, k::pgdn, k::esc})
        script::push_key(key);
    script::run(runpick_main);
    return 0;
}
