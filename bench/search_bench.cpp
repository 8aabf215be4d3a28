// The search over a book of the largest size (16800 lines in seven full text
// blocks, phrase-packed) for a text that is not in it: the time of one full
// scan and the rate in MB of expanded text (the lines as the search reads
// them, each with one line end) per second, next to grep -F -i -c over the
// same text as a plain file, timed as a whole process.
//
// Usage: search_bench [--figures]   (--figures prints the figure for the
// table of `make bench`: name, unit, ours, comparison program, its figure,
// tab-separated)
#include <fcntl.h>
#include <sys/wait.h>
#include <spawn.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>
#include "book/book_header.h"
#include "packer/phrase_packing.h"
#include "platform/script/script.h"
#include "tests/support/book_builder.h"
#include "book/book_image.h"
#include "viewer/engine/view_state.h"
#include "viewer/engine/viewer.h"
#include "viewer/tools/search_state.h"
#include "viewer/tools/tools.h"

extern char** environ;

namespace {

constexpr int scans = 20;
constexpr int grep_runs = 20;
const char* const absent = "quixotic zephyr";

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Lines of prose from a small vocabulary, packed with the phrase table.
std::vector<std::string> book_lines()
{
    static const char* const words[] = {
        "the", "reader", "finds", "text", "in", "a", "book", "of", "many", "lines", "and", "sections",
        "with", "highlighted", "words", "that", "stand", "out", "on", "screen", "program", "page",
        "menu", "where", "every", "line", "is", "kept", "once", "for", "searching", "printing"};
    constexpr int word_count = sizeof words / sizeof words[0];
    std::vector<std::string> lines;
    unsigned seed = 12345;
    for (int n = 0; n < max_lines; ++n) {
        std::string text;
        while (text.size() < 44) {
            seed = seed * 1103515245u + 12345u;
            if (!text.empty()) text += ' ';
            text += words[(seed >> 16) % word_count];
        }
        lines.push_back(pack_phrases(text));
    }
    return lines;
}

// The last line of each block but the last, filling blocks up to their size.
std::vector<uint16_t> block_ends(const std::vector<std::string>& lines)
{
    std::vector<uint16_t> ends;
    size_t used = 0;
    for (size_t n = 0; n < lines.size(); ++n) {
        const size_t size = lines[n].size() + 1;
        if (used + size > max_block_bytes) {
            ends.push_back(static_cast<uint16_t>(n));
            used = 0;
        }
        used += size;
    }
    return ends;
}

double grep_seconds(const std::string& path)
{
    const std::string pattern = absent;
    std::vector<char*> argv = {const_cast<char*>("grep"), const_cast<char*>("-F"), const_cast<char*>("-i"),
                               const_cast<char*>("-c"), const_cast<char*>(pattern.c_str()),
                               const_cast<char*>(path.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const auto start = Clock::now();
    for (int i = 0; i < grep_runs; ++i) {
        pid_t pid = 0;
        if (posix_spawnp(&pid, "grep", &actions, nullptr, argv.data(), environ) != 0) return -1;
        int status = 0;
        waitpid(pid, &status, 0);
    }
    const double total = seconds_since(start);
    posix_spawn_file_actions_destroy(&actions);
    return total / grep_runs;
}

} // namespace

int main(int argc, char** argv)
{
    const bool figures = argc > 1 && std::string(argv[1]) == "--figures";
    TestBook spec;
    spec.lines = book_lines();
    spec.block_last_lines = block_ends(spec.lines);
    if (spec.block_last_lines.size() > max_blocks - 1) {
        std::fprintf(stderr, "the lines need more than %d blocks\n", max_blocks);
        return 1;
    }
    script::reset(script::vga());
    attach_test_book(spec);

    size_t stored = 0;
    for (const std::string& line : spec.lines) stored += line.size() + 1;
    const std::string path = "/tmp/search_bench_text.txt";
    size_t expanded = 0;
    double per_scan = 0;
    script::run([&] {
        reset_viewer();
        start_viewer();
        std::ofstream plain(path, std::ios::binary);
        for (int n = 1; n <= book().line_count; ++n) {
            const String255 text = line_text(static_cast<uint16_t>(n), false);
            plain.write(reinterpret_cast<const char*>(text.chars), text.length()).put('\n');
            expanded += text.length() + 1;
        }
        search.search_text.assign(absent);
        search.search_key.assign("QUIXOTIC ZEPHYR");
        line_range = {1, book().line_count};
        const auto start = Clock::now();
        for (int i = 0; i < scans; ++i) {
            search.search_repeat = true;
            search.next_line = 1;
            find_text();
        }
        per_scan = seconds_since(start) / scans;
    });
    const double grep_time = grep_seconds(path);
    std::remove(path.c_str());

    const double mb = expanded / 1e6;
    if (figures) {
        std::printf("searching the largest book\tMB/s\t%.2f\tgrep -F -i -c\t%.2f\n", mb / per_scan, mb / grep_time);
        return 0;
    }
    std::printf("search_bench: %d lines, %zu bytes stored in %zu blocks, %.2f MB of expanded text\n",
                int(spec.lines.size()), stored, spec.block_last_lines.size() + 1, mb);
    std::printf("  viewer scan for absent text: %8.3f ms per full scan, %7.1f MB/s  (%d scans)\n",
                per_scan * 1e3, mb / per_scan, scans);
    std::printf("  grep -F -i -c, whole process: %8.3f ms per run,       %7.1f MB/s  (%d runs)\n",
                grep_time * 1e3, mb / grep_time, grep_runs);
    return 0;
}
