// Resident memory of a viewer with the largest book (a 488544-byte image:
// the header and seven full text blocks) and ten open windows of 80 x 50
// cells: before a child runs, while it runs with the viewer swapped out to
// expanded memory and to the swap file, and after. The child reads its
// parent's figures from /proc. Also the time one launch of /bin/true takes
// resident and swapped out.
//
// Usage: swap_memory [--figures]   (--figures prints only the launch times
// for the table of `make bench`, next to sh -c true run by system(): name,
// unit, ours, comparison program, its figure, tab-separated)
#include <sys/stat.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include "platform/arena.h"
#include "platform/exec.h"
#include "platform/memory.h"
#include "tests/hooks/swap_testing.h"
#include "viewer/launch/swap.h"

namespace {

constexpr uint32_t largest_image = 36960 + 7 * 64512;
constexpr int windows = 10;
constexpr uint16_t window_cells = 80 * 50 * 2;

struct Figures {
    long rss_kb, anon_kb, shmem_kb;
};

long field_kb(const std::string& status, const char* field)
{
    const size_t at = status.find(std::string(field) + ":");
    return at == std::string::npos ? -1 : std::atol(status.c_str() + at + std::strlen(field) + 1);
}

Figures figures_of(const std::string& status)
{
    return {field_kb(status, "VmRSS"), field_kb(status, "RssAnon"), field_kb(status, "RssShmem")};
}

std::string file_text(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void fill_viewer()
{
    auto* image = static_cast<uint8_t*>(platform::arena_claim(largest_image));
    for (uint32_t i = 0; i < largest_image; ++i) image[i] = static_cast<uint8_t>(i * 131 + 7);
    for (int w = 0; w < windows; ++w) {
        std::memset(platform::heap_alloc(16), w + 1, 16);
        std::memset(platform::heap_alloc(window_cells), w + 'A', window_cells);
    }
}

Text text_of(const std::string& s)
{
    return Text(reinterpret_cast<const uint8_t*>(s.data()), static_cast<uint8_t>(s.size()));
}

bool swapped_launch(const std::string& program)
{
    if (!prepare_swap(platform::heap_top(), choose_swap_file())) return false;
    const bool ran = exec_swapped(text_of(program), Text()) == 0;
    release_swap();
    return ran;
}

void set_ems(const char* pages)
{
    setenv("BOOKVIEW_EMS_PAGES", pages, 1);
    platform::ems_reset();
}

void print(const char* when, const Figures& f)
{
    std::printf("%-34s %8ld %8ld %8ld\n", when, f.rss_kb, f.anon_kb, f.shmem_kb);
}

double launch_ms(const std::string& program, bool swapped)
{
    constexpr int runs = 50;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) {
        if (swapped) swapped_launch(program);
        else platform::exec_program(program.c_str(), "");
    }
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    return took.count() / runs;
}

// The figures for the table: each launch time next to system("true"), the
// way a program starts a child through the shell.
void print_launch_figures()
{
    const auto start = std::chrono::steady_clock::now();
    constexpr int runs = 50;
    for (int i = 0; i < runs; ++i)
        if (std::system("true") != 0) std::fprintf(stderr, "sh -c true failed\n");
    const double shell_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / runs;
    const char* const other = "system(\"true\")";
    std::printf("one child launch, viewer resident\tms\t%.3f\t%s\t%.3f\n", launch_ms("/bin/true", false), other, shell_ms);
    set_ems("64");
    std::printf("one child launch, swapped to EMS\tms\t%.3f\t%s\t%.3f\n", launch_ms("/bin/true", true), other, shell_ms);
    set_ems("0");
    std::printf("one child launch, swapped to file\tms\t%.3f\t%s\t%.3f\n", launch_ms("/bin/true", true), other, shell_ms);
}

} // namespace

int main(int argc, char** argv)
{
    std::string dir_name = std::filesystem::temp_directory_path().string() + "/swap-bench-XXXXXX";
    const std::string dir = mkdtemp(dir_name.data());
    setenv("TMPDIR", dir.c_str(), 1);
    fill_viewer();
    swap_start();
    if (argc > 1 && std::string(argv[1]) == "--figures") {
        print_launch_figures();
        std::filesystem::remove_all(dir);
        return 0;
    }
    const std::string report = dir + "/parent.status";
    const std::string child = dir + "/child.sh";
    std::ofstream(child) << "#!/bin/sh\ncat /proc/$PPID/status > '" << report << "'\n";
    chmod(child.c_str(), 0755);

    std::printf("swap region: %ld bytes (image %u, heap %ld)\n",
                static_cast<long>(platform::heap_top() - platform::arena_base()), largest_image,
                static_cast<long>(platform::heap_top() - platform::arena_base()) - largest_image);
    std::printf("%-34s %8s %8s %8s\n", "resident kB", "VmRSS", "RssAnon", "RssShmem");
    print("before a child", figures_of(file_text("/proc/self/status")));

    set_ems("64");
    if (!swapped_launch(child)) return 1;
    print("child running, viewer in EMS", figures_of(file_text(report)));
    set_ems("0");
    if (!swapped_launch(child)) return 1;
    print("child running, viewer in swap file", figures_of(file_text(report)));
    platform::exec_program(child.c_str(), "");
    print("child running, viewer resident", figures_of(file_text(report)));
    print("after the children", figures_of(file_text("/proc/self/status")));

    std::printf("\none launch of /bin/true, ms: resident %.3f", launch_ms("/bin/true", false));
    set_ems("64");
    std::printf(", swapped to EMS %.3f", launch_ms("/bin/true", true));
    set_ems("0");
    std::printf(", swapped to file %.3f\n", launch_ms("/bin/true", true));
    std::filesystem::remove_all(dir);
    return 0;
}
