// Packing real English: for each text, its plain size, the size of the text
// blocks bookpack makes of it, the ratio, and gzip -9 for comparison; then
// the time to pack a book of the maximum size, next to the time gzip -9
// takes for the same source (the whole process).
//
// Usage: pack_bench [--figures] [TEXT-FILE...]   (default: the licence
// texts, and two texts the phrase table was not made from, when present).
// --figures prints instead the packed size of five families of English the
// phrase table was not made from, next to gzip -9 and xz -9, for the table
// of `make bench`.
#include <glob.h>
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
#include "common/text/hosted/utf8_string.h"
#include "common/text/utf8_cp437.h"
#include "packer/book_packer.h"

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
                           (ch >= 0x20 && ch != 0x7F && cp437_byte_of(ch, byte) &&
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

// Five families of English the phrase table was not made from, each read
// from the files that match its patterns (sorted, compressed ones
// unpacked), up to held_out_bytes.
struct Family {
    const char* name;
    std::vector<const char*> patterns;
};
const Family families[] = {
    {"vim user manual", {"/usr/share/vim/vim*/doc/usr_*.txt"}},
    {"perldiag", {"/usr/share/perl/*/pod/perldiag.pod"}},
    {"git release notes", {"/usr/share/doc/git/RelNotes/2.*.txt"}},
    {"Python NEWS", {"/usr/share/doc/python3.*/NEWS.gz", "/usr/share/doc/python3*/NEWS*"}},
    {"package copyright files", {"/usr/share/doc/*/copyright"}},
};
constexpr size_t held_out_bytes = 300000;

std::string command_output(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[65536];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    pclose(pipe);
    return out;
}

std::string family_text(const Family& family)
{
    std::string text;
    for (const char* pattern : family.patterns) {
        glob_t found;
        if (glob(pattern, 0, nullptr, &found) != 0) continue;
        for (size_t i = 0; i < found.gl_pathc && text.size() < held_out_bytes; ++i) {
            const std::string path = found.gl_pathv[i];
            const bool packed = path.size() > 3 && path.compare(path.size() - 3, 3, ".gz") == 0;
            text += packed ? command_output("gzip -dc '" + path + "'") : read_all(path);
        }
        globfree(&found);
        if (!text.empty()) break;
    }
    if (text.size() > held_out_bytes) text.resize(text.rfind('\n', held_out_bytes) + 1);
    return text;
}

// Its size packed by a compressor as a whole process, of the text written
// to a file.
size_t compressed_size(const std::string& text, const char* compressor)
{
    char name[] = "/tmp/pack_bench_XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) return 0;
    close(fd);
    std::ofstream(name, std::ios::binary) << text;
    const size_t size = command_output(std::string(compressor) + " -c '" + name + "'").size();
    std::remove(name);
    return size;
}

// The held-out families for the table of make bench: a line each (name,
// ratio, gzip -9 ratio, xz -9 ratio, tab-separated), their means, and a
// line starting with "#" for a family missing here.
void print_held_out()
{
    double sums[3] = {};
    int counted = 0;
    for (const Family& family : families) {
        const std::string text = family_text(family);
        int replaced = 0;
        const PackResult packed = text.empty() ? PackResult{} : pack_book(as_source(text, replaced));
        if (text.empty() || !packed.errors.empty()) {
            std::printf("# %s: %s, skipped\n", family.name, text.empty() ? "not on this machine" : "not packed");
            continue;
        }
        const double ratios[3] = {100.0 * block_bytes(packed.book) / text.size(),
                                  100.0 * compressed_size(text, "gzip -9") / text.size(),
                                  100.0 * compressed_size(text, "xz -9") / text.size()};
        std::printf("%s (%zu KB)\t%.1f\t%.1f\t%.1f\n", family.name, text.size() / 1024, ratios[0], ratios[1],
                    ratios[2]);
        for (int i = 0; i < 3; ++i) sums[i] += ratios[i];
        ++counted;
    }
    if (counted > 0)
        std::printf("mean of %d families\t%.1f\t%.1f\t%.1f\n", counted, sums[0] / counted, sums[1] / counted,
                    sums[2] / counted);
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> paths(argv + 1, argv + argc);
    if (!paths.empty() && paths[0] == "--figures") {
        print_held_out();
        return 0;
    }
    if (paths.empty()) paths = default_texts();
    std::printf("%-44s %8s %8s %7s %8s %7s\n", "text", "plain", "packed", "ratio", "gzip -9", "ratio");
    size_t all_plain = 0, all_packed = 0, all_gzip = 0;
    std::vector<std::string> texts;
    for (const std::string& path : paths) {
        texts.push_back(read_all(path));
        const std::string& text = texts.back();
        int replaced = 0;
        const PackResult packed = pack_book(as_source(text, replaced));
        if (!packed.errors.empty()) {
            std::printf("%-44s not packed: line %d: %s\n", path.c_str(), packed.errors[0].pos.line,
                        packed.errors[0].message.c_str());
            continue;
        }
        const size_t plain = text.size(), size = block_bytes(packed.book), gz = gzip_size(path);
        all_plain += plain;
        all_packed += size;
        all_gzip += gz;
        std::printf("%-44s %8zu %8zu %6.1f%% %8zu %6.1f%%%s\n", path.c_str(), plain, size, 100.0 * size / plain, gz,
                    100.0 * gz / plain,
                    replaced ? (" (" + std::to_string(replaced) + " characters replaced)").c_str() : "");
    }
    if (all_plain > 0)
        std::printf("%-44s %8zu %8zu %6.1f%% %8zu %6.1f%%\n", "all", all_plain, all_packed,
                    100.0 * all_packed / all_plain, all_gzip, 100.0 * all_gzip / all_plain);

    for (size_t cut = 60; cut >= 20; cut -= 4) {
        const std::string source = largest_book(texts, cut);
        PackResult packed;
        const double ms = median_of_5([&] { packed = pack_book(source); });
        if (!packed.errors.empty()) continue;
        std::printf("\nlargest book: %u lines (cut at %zu characters), %zu bytes of source, %zu blocks, "
                    "%zu bytes packed\npacking time: %.1f ms (median of 5, in this process), gzip -9 of the "
                    "source: %.1f ms (a whole process)\n",
                    packed.book.header->line_count, cut, source.size(), packed.book.blocks.size(),
                    block_bytes(packed.book), ms, gzip_ms(source));
        break;
    }
    return 0;
}
