// Packing real English: for each text, its plain size, the size of the text
// blocks bookpack makes of it, the ratio, and gzip -9 for comparison; then
// the time to pack a book of the maximum size, next to the time gzip -9
// takes for the same source (the whole process).
//
// Usage: pack_bench [--figures] [TEXT-FILE...]   (default: the licence
// texts, and two texts the phrase table was not made from, when present).
// --figures prints only the figures for the table of `make bench`, one a
// line: name, unit, ours, comparison program, its figure, tab-separated.
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>
#include "packer/book_packer.h"
#include "packer/unicode_cp437.h"

namespace {

const char* const licences = "/usr/share/common-licenses";
const char* const unseen[] = {"/usr/share/perl/5.36/pod/perldiag.pod",
                              "/usr/share/doc/git/RelNotes/2.30.0.txt"};

std::string read_all(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> default_texts()
{
    std::set<std::string> seen;
    std::vector<std::string> paths;
    std::vector<std::filesystem::path> entries;
    if (std::filesystem::is_directory(licences))
        for (const auto& e : std::filesystem::directory_iterator(licences)) entries.push_back(e.path());
    std::sort(entries.begin(), entries.end());
    for (const auto& p : entries)
        if (seen.insert(std::filesystem::canonical(p).string()).second) paths.push_back(p.string());
    for (const char* p : unseen)
        if (std::filesystem::exists(p)) paths.push_back(p);
    return paths;
}

// A plain text as a book source: markup characters doubled, characters
// without a code page 437 form (and the glyphs that mean something in a
// text line) replaced by "?".
std::string as_source(const std::string& text, int& replaced)
{
    std::string out;
    bool line_start = true;
    for (size_t pos = 0; pos < text.size();) {
        char32_t ch;
        uint8_t byte = 0;
        if (!next_utf8(text, pos, ch)) ch = '?';
        const bool plain = ch == '\n' || ch == '\t' || ch == '\r' || ch == '\f' ||
                           (ch >= 0x20 && ch != 0x7F && cp437_of(ch, byte) &&
                            !(byte < 32 && byte != 9));
        if (!plain || (line_start && byte == 27)) {
            ch = '?';
            ++replaced;
        }
        if (ch == '{' || ch == '}' || (line_start && ch == '@')) append_utf8(out, ch);
        append_utf8(out, ch);
        line_start = ch == '\n';
    }
    return out;
}

size_t gzip_size(const std::string& path)
{
    const std::string command = "gzip -9 -c '" + path + "' | wc -c";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return 0;
    unsigned long size = 0;
    if (std::fscanf(pipe, "%lu", &size) != 1) size = 0;
    pclose(pipe);
    return size;
}

double milliseconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median_of_5(const std::function<void()>& run)
{
    std::vector<double> times;
    for (int round = 0; round < 5; ++round) {
        const auto start = std::chrono::steady_clock::now();
        run();
        times.push_back(milliseconds_since(start));
    }
    std::sort(times.begin(), times.end());
    return times[2];
}

// gzip -9 of the text as a whole process, its output thrown away.
double gzip_ms(const std::string& text)
{
    char name[] = "/tmp/pack_bench_XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) return -1;
    close(fd);
    std::ofstream(name, std::ios::binary) << text;
    const std::string command = std::string("gzip -9 -c '") + name + "' > /dev/null";
    const double ms = median_of_5([&] {
        if (std::system(command.c_str()) != 0) std::fprintf(stderr, "gzip failed\n");
    });
    std::remove(name);
    return ms;
}

void figure(const char* name, const char* unit, double ours, const char* other, double theirs)
{
    std::printf("%s\t%s\t%.2f\t%s\t%.2f\n", name, unit, ours, other, theirs);
}

size_t block_bytes(const platform::StoredBook& book)
{
    size_t total = 0;
    for (const auto& block : book.blocks) total += block.size();
    return total;
}

// A book of 16800 lines made of the texts' lines, each cut to fit the
// seven blocks.
std::string largest_book(const std::vector<std::string>& texts, size_t cut)
{
    std::vector<std::string> lines;
    for (const std::string& s : texts)
        for (size_t start = 0; start < s.size();) {
            size_t stop = s.find('\n', start);
            if (stop == std::string::npos) stop = s.size();
            if (stop > start) lines.push_back(s.substr(start, std::min(stop - start, cut)));
            start = stop + 1;
        }
    std::string book;
    for (size_t n = 0; n < 16800 && !lines.empty(); ++n) {
        std::string line = lines[n % lines.size()];
        while (!line.empty() && static_cast<unsigned char>(line.back()) >= 0x80) line.pop_back();
        book += line + "\n";
    }
    int replaced = 0;
    return as_source(book, replaced);
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> paths(argv + 1, argv + argc);
    const bool figures = !paths.empty() && paths[0] == "--figures";
    if (figures) paths.erase(paths.begin());
    if (paths.empty()) paths = default_texts();
    if (!figures)
        std::printf("%-44s %8s %8s %7s %8s %7s\n", "text", "plain", "packed", "ratio", "gzip -9", "ratio");
    size_t all_plain = 0, all_packed = 0, all_gzip = 0;
    std::vector<std::string> texts;
    for (const std::string& path : paths) {
        texts.push_back(read_all(path));
        const std::string& text = texts.back();
        int replaced = 0;
        const PackResult packed = pack_book(as_source(text, replaced));
        if (!packed.errors.empty()) {
            std::fprintf(figures ? stderr : stdout, "%-44s not packed: line %d: %s\n", path.c_str(),
                         packed.errors[0].pos.line, packed.errors[0].message.c_str());
            continue;
        }
        const size_t plain = text.size(), size = block_bytes(packed.book), gz = gzip_size(path);
        all_plain += plain;
        all_packed += size;
        all_gzip += gz;
        if (!figures)
            std::printf("%-44s %8zu %8zu %6.1f%% %8zu %6.1f%%%s\n", path.c_str(), plain, size,
                        100.0 * size / plain, gz, 100.0 * gz / plain,
                        replaced ? (" (" + std::to_string(replaced) + " characters replaced)").c_str() : "");
    }
    if (all_plain > 0 && figures)
        figure("packed size of English texts", "% of plain", 100.0 * all_packed / all_plain, "gzip -9",
               100.0 * all_gzip / all_plain);
    else if (all_plain > 0)
        std::printf("%-44s %8zu %8zu %6.1f%% %8zu %6.1f%%\n", "all", all_plain, all_packed,
                    100.0 * all_packed / all_plain, all_gzip, 100.0 * all_gzip / all_plain);

    for (size_t cut = 60; cut >= 20; cut -= 4) {
        const std::string source = largest_book(texts, cut);
        PackResult packed;
        const double ms = median_of_5([&] { packed = pack_book(source); });
        if (!packed.errors.empty()) continue;
        if (figures) {
            figure("packing the largest book", "ms", ms, "gzip -9", gzip_ms(source));
        } else {
            std::printf("\nlargest book: %u lines (cut at %zu characters), %zu bytes of source, %zu blocks, "
                        "%zu bytes packed\npacking time: %.1f ms (median of 5), gzip -9 of the source: "
                        "%.1f ms\n",
                        packed.book.header->line_count, cut, source.size(), packed.book.blocks.size(),
                        block_bytes(packed.book), ms, gzip_ms(source));
        }
        break;
    }
    return 0;
}
