// bookpack: packs a book source into a book executable or a bare book image,
// attaches an image made elsewhere, or prints an image as text.
#include <signal.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <vector>
#include "common/text/hosted/visible_text.h"
#include "packer/book_dump.h"
#include "packer/book_packer.h"
#include "packer/book_run.h"
#include "packer/bookpack_options.h"
#include "packer/engine_check.h"
#include "packer/input_file.h"
#include "packer/output_file.h"
#include "book/hosted/book_container.h"

namespace {

const char usage[] =
    "Usage: bookpack [-o OUTPUT] [--engine ENGINE] SOURCE\n"
    "       bookpack --image [-o OUTPUT] SOURCE\n"
    "       bookpack --attach IMAGE [-o OUTPUT] [--engine ENGINE]\n"
    "       bookpack --dump FILE\n"
    "       bookpack --run [--engine ENGINE] SOURCE [ARGUMENTS...]\n"
    "\n"
    "Packs a book source (UTF-8 text, see book-format.md) into a book: one\n"
    "executable that is a copy of the viewer engine with the book image attached.\n"
    "A SOURCE, IMAGE or FILE of - is standard input.\n"
    "\n"
    "  -o, --output=FILE   the file to write, - for standard output; by default\n"
    "                      the source's name without its extension (.img added\n"
    "                      for --image)\n"
    "  --engine=FILE       the viewer engine to copy; by default bookview-engine,\n"
    "                      or else bookview, beside bookpack (a book it carries is\n"
    "                      replaced)\n"
    "  --image             write the bare book image instead of an executable\n"
    "  --attach=IMAGE      attach a book image made elsewhere, after checking that\n"
    "                      its structure is sound\n"
    "  --dump=FILE         print a book image or book executable as readable text:\n"
    "                      header fields, blocks, sections and every line, with its\n"
    "                      codes shown as {6}, {tab}, {ff}, {hidden} and picture\n"
    "                      colours as {1F}\n"
    "  --run               pack the source into a temporary book and run it at\n"
    "                      once in this terminal, with the ARGUMENTS after the\n"
    "                      source (such as a colour scheme); the temporary is\n"
    "                      removed after the run and bookpack ends with the\n"
    "                      book's exit status. A book image or a book\n"
    "                      executable in the source's place shows too\n"
    "  -h, --help          show this text\n"
    "  --version           show the version\n"
    "\n"
    "Errors name the source file, line and column; on any error nothing is written.\n";

// The largest inputs read whole: an image of a header and seven full
// blocks, and a program holding an engine and such an image.
constexpr size_t max_image_bytes = sizeof(BookHeader) + max_blocks * (2 + max_block_bytes);
constexpr size_t max_program_bytes = size_t{64} << 20;

int fail(const std::string& message)
{
    std::fprintf(stderr, "bookpack: %s\n", visible_text(message).c_str());
    return 1;
}

std::string without_extension(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == slash + 1)
        return path;
    return path.substr(0, dot);
}

std::string default_output(const Options& o)
{
    const std::string from = o.source.empty() ? o.attach : o.source;
    if (from == "-") return "";
    const std::string base = without_extension(from);
    if (o.image) return base + ".img";
    return base == from ? "" : base;
}

std::string engine_path(const Options& o)
{
    if (!o.engine.empty()) return o.engine;
    std::error_code error;
    const auto dir = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    if (error) return "";
    for (const char* name : {"bookview-engine", "bookview"})
        if (std::filesystem::is_regular_file(dir / name, error)) return (dir / name).string();
    return "";
}

// The output may not be one of the files read: writing it would destroy
// what is being read.
std::string check_output(const Options& o, const std::string& output)
{
    const std::pair<const char*, std::string> inputs[] = {
        {"the source", o.source}, {"the image", o.attach}, {"the engine", o.image ? "" : engine_path(o)}};
    for (const auto& [role, name] : inputs)
        if (!name.empty() && same_regular_file(name, output))
            return output_name(output) + ": is " + role + " itself (" + input_name(name) +
                   "); name another output with -o";
    return "";
}

// The book executable: a copy of the engine with the image attached. Empty
// when made, else what went wrong.
std::string make_executable(const Options& o, const std::vector<uint8_t>& image, std::vector<uint8_t>& program)
{
    const std::string engine = engine_path(o);
    if (engine.empty()) return "cannot find the viewer engine beside bookpack; name it with --engine";
    std::vector<uint8_t> engine_bytes;
    std::string problem = read_input(engine, max_program_bytes, engine_bytes);
    if (!problem.empty()) return problem;
    problem = engine_problem(engine_bytes);
    if (!problem.empty()) return input_name(engine) + ": not a viewer engine: " + problem;
    program = platform::attach_image(engine_bytes, image);
    return "";
}

int write_executable(const Options& o, const std::vector<uint8_t>& image, const std::string& output)
{
    std::vector<uint8_t> program;
    std::string problem = make_executable(o, image, program);
    if (problem.empty()) problem = write_output(output, program, true);
    return problem.empty() ? 0 : fail(problem);
}

// The name the book runs under: the source's, without its folder and
// extension.
std::string book_name(const std::string& source)
{
    const std::string name = without_extension(source.substr(source.rfind('/') + 1));
    return name.empty() || name == "-" || name == "." || name == ".." ? "book" : name;
}

void report(const std::string& source, const PackResult& packed)
{
    std::vector<std::pair<const SourceError*, const char*>> all;
    for (const SourceError& e : packed.errors) all.push_back({&e, ""});
    for (const SourceError& w : packed.warnings) all.push_back({&w, "warning: "});
    std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) {
        return std::pair(a.first->pos.line, a.first->pos.col) < std::pair(b.first->pos.line, b.first->pos.col);
    });
    for (const auto& [e, kind] : all) {
        const std::string line = input_name(source) + ":" + std::to_string(e->pos.line) + ":" +
                                 std::to_string(e->pos.col) + ": " + kind + e->message;
        std::fprintf(stderr, "%s\n", visible_text(line).c_str());
    }
}

// The image of a packed source, its mistakes and warnings reported; false
// when it has mistakes.
bool packed_image(const Options& o, const PackResult& packed, std::vector<uint8_t>& image)
{
    report(o.source, packed);
    if (!packed.errors.empty()) return false;
    image = platform::image_bytes(packed.book);
    return true;
}

int pack(const Options& o, const std::string& output)
{
    std::string problem;
    const int fd = open_input(o.source, problem);
    if (fd < 0) return fail(problem);
    const PackResult packed = pack_book([fd](char* to, size_t size) {
        ssize_t n;
        do n = read(fd, to, size);
        while (n < 0 && errno == EINTR);
        return static_cast<long>(n);
    });
    if (fd != STDIN_FILENO) close(fd);
    if (packed.read_error != 0)
        return fail(input_name(o.source) + ": cannot read: " + std::strerror(packed.read_error));
    std::vector<uint8_t> image;
    if (!packed_image(o, packed, image)) return 1;
    if (!o.image) return write_executable(o, image, output);
    problem = write_output(output, image, false);
    return problem.empty() ? 0 : fail(problem);
}

// A source is text: a zero byte near its start, or the start of a program,
// says the file is something else.
bool looks_like_source(const std::vector<uint8_t>& file)
{
    const auto start = file.begin() + static_cast<long>(std::min<size_t>(file.size(), 512));
    return std::find(file.begin(), start, 0) == start &&
           !(file.size() >= 4 && std::memcmp(file.data(), "\x7f" "ELF", 4) == 0);
}

// --run takes a book in any of its forms, a source, a bare image or a book
// executable, and runs its image with the engine.
int run(const Options& o)
{
    const std::string name = input_name(o.source);
    std::vector<uint8_t> file;
    std::string problem = read_input(o.source, max_program_bytes, file);
    if (!problem.empty()) return fail(problem);
    const platform::AttachedImage found = platform::find_attached(file);
    if (found.state != platform::Attached::present && found.state != platform::Attached::none)
        return fail(name + ": " + platform::attached_problem(found.state));
    std::vector<uint8_t> image;
    platform::StoredBook book;
    if (found.state == platform::Attached::present) {
        const auto start = file.begin() + static_cast<long>(found.image_start);
        image.assign(start, start + static_cast<long>(found.image_size));
    } else if (file.size() <= max_image_bytes && platform::read_image(file.data(), file.size(), book).empty()) {
        image = std::move(file);
    } else if (!looks_like_source(file)) {
        return fail(name + ": not a book: neither a book source, a book image nor a book executable");
    } else if (!packed_image(o, pack_book(std::string(file.begin(), file.end())), image)) {
        return 1;
    }
    std::vector<uint8_t> program;
    problem = make_executable(o, image, program);
    if (!problem.empty()) return fail(problem);
    const int code = run_book(program, book_name(o.source), o.arguments, problem);
    return problem.empty() ? code : fail(problem);
}

int attach(const Options& o, const std::string& output)
{
    std::vector<uint8_t> image;
    const std::string problem = read_input(o.attach, max_image_bytes, image);
    if (!problem.empty()) return fail(problem);
    platform::StoredBook book;
    const std::string unsound = platform::read_image(image.data(), image.size(), book);
    if (!unsound.empty()) return fail(input_name(o.attach) + ": not a sound book image: " + unsound);
    return write_executable(o, image, output);
}

int dump(const Options& o)
{
    const std::string name = input_name(o.dump);
    std::vector<uint8_t> file;
    const std::string problem = read_input(o.dump, max_program_bytes, file);
    if (!problem.empty()) return fail(problem);
    const platform::AttachedImage found = platform::find_attached(file);
    if (found.state != platform::Attached::present && found.state != platform::Attached::none)
        return fail(name + ": " + platform::attached_problem(found.state));
    const bool bare = found.state == platform::Attached::none;
    platform::StoredBook book;
    const std::string unsound = platform::read_image(file.data() + (bare ? 0 : found.image_start),
                                                     bare ? file.size() : found.image_size, book);
    if (!unsound.empty())
        return fail(name + ": " + (bare ? "neither a book executable nor a sound book image: "
                                        : "the attached book image is unsound: ") + unsound);
    const std::string text = dump_book(platform::parts_of(book));
    const std::string written = write_output("-", std::vector<uint8_t>(text.begin(), text.end()), false);
    return written.empty() ? 0 : fail(written);
}

// Text for standard output, which must reach it: a full disk is an error.
int print(const char* text)
{
    if (std::fputs(text, stdout) < 0 || std::fflush(stdout) != 0 || std::fclose(stdout) != 0)
        return fail(std::string("standard output: cannot write: ") + std::strerror(errno));
    return 0;
}

int bookpack(int argc, char** argv)
{
    Options o;
    const std::string problem = parse_options(argc, argv, o);
    if (!problem.empty()) return fail(problem + " (bookpack --help shows the usage)");
    if (o.help) return print(usage);
    if (o.version) return print("bookpack " BOOKVIEW_VERSION "\n");
    if (!o.dump.empty()) return dump(o);
    if (o.run) return run(o);
    const std::string output = o.output.empty() ? default_output(o) : o.output;
    if (output.empty()) return fail("name the output with -o");
    // A book is binary: shown on a terminal it is only noise.
    if (output == "-" && isatty(STDOUT_FILENO)) return fail("standard output is a terminal");
    const std::string same = check_output(o, output);
    if (!same.empty()) return fail(same);
    return o.source.empty() ? attach(o, output) : pack(o, output);
}

} // namespace

int main(int argc, char** argv)
{
    // A write past the file size limit fails with an error to report
    // instead of ending the program.
    signal(SIGXFSZ, SIG_IGN);
    try {
        return bookpack(argc, argv);
    } catch (const std::bad_alloc&) {
        return fail("out of memory");
    } catch (const std::exception& e) {
        return fail(std::string("internal error: ") + e.what());
    }
}
