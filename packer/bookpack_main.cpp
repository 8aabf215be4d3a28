// bookpack: packs a book source into a book executable or a bare book image,
// attaches an image made elsewhere, or prints an image as text.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>
#include "packer/book_dump.h"
#include "packer/book_packer.h"
#include "packer/output_file.h"
#include "platform/book/book_container.h"

namespace {

const char usage[] =
    "Usage: bookpack [-o OUTPUT] [--engine ENGINE] SOURCE\n"
    "       bookpack --image [-o OUTPUT] SOURCE\n"
    "       bookpack --attach IMAGE [-o OUTPUT] [--engine ENGINE]\n"
    "       bookpack --dump FILE\n"
    "\n"
    "Packs a book source (UTF-8 text, see docs/book-format.md) into a book: one\n"
    "executable that is a copy of the viewer engine with the book image attached.\n"
    "\n"
    "  -o, --output FILE   the file to write; by default the source's name without\n"
    "                      its extension (.img added for --image)\n"
    "  --engine FILE       the viewer engine to copy; by default bookview-engine, or\n"
    "                      else bookview, beside bookpack (a book it carries is\n"
    "                      replaced)\n"
    "  --image             write the bare book image instead of an executable\n"
    "  --attach IMAGE      attach a book image made elsewhere, after checking that\n"
    "                      its structure is sound\n"
    "  --dump FILE         print a book image or book executable as readable text:\n"
    "                      header fields, blocks, sections and every line, with its\n"
    "                      codes shown as {6}, {tab}, {ff}, {hidden} and picture\n"
    "                      colours as {1F}\n"
    "  -h, --help          show this text\n"
    "\n"
    "Errors name the source file, line and column; on any error nothing is written.\n";

struct Options {
    std::string source, output, engine, attach, dump;
    bool image = false;
};

int fail(const std::string& message)
{
    std::fprintf(stderr, "bookpack: %s\n", message.c_str());
    return 1;
}

bool parse_options(int argc, char** argv, Options& o, std::string& problem)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto value = [&](std::string& into) {
            if (i + 1 >= argc) {
                problem = arg + " needs a file name";
                return false;
            }
            into = argv[++i];
            return true;
        };
        if (arg == "-o" || arg == "--output") { if (!value(o.output)) return false; }
        else if (arg == "--engine") { if (!value(o.engine)) return false; }
        else if (arg == "--attach") { if (!value(o.attach)) return false; }
        else if (arg == "--dump") { if (!value(o.dump)) return false; }
        else if (arg == "--image") o.image = true;
        else if (!arg.empty() && arg[0] == '-') { problem = "unknown option " + arg; return false; }
        else if (o.source.empty()) o.source = arg;
        else { problem = "more than one source given"; return false; }
    }
    const int modes = !o.source.empty() + !o.attach.empty() + !o.dump.empty();
    if (modes != 1) problem = "give one source, --attach IMAGE or --dump FILE";
    else if (o.image && o.source.empty()) problem = "--image packs a source";
    return problem.empty();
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
        if (std::filesystem::is_regular_file(dir / name)) return (dir / name).string();
    return "";
}

int write_executable(const Options& o, const std::vector<uint8_t>& image, const std::string& output)
{
    const std::string engine = engine_path(o);
    std::vector<uint8_t> engine_bytes;
    if (engine.empty()) return fail("cannot find the viewer engine beside bookpack; name it with --engine");
    if (!read_file(engine, engine_bytes)) return fail(engine + ": cannot read the viewer engine");
    const std::string problem = write_file(output, platform::attach_image(engine_bytes, image), true);
    return problem.empty() ? 0 : fail(problem);
}

int pack(const Options& o, const std::string& output)
{
    std::vector<uint8_t> bytes;
    if (!read_file(o.source, bytes)) return fail(o.source + ": cannot read");
    PackResult packed = pack_book(std::string(bytes.begin(), bytes.end()));
    for (const SourceError& e : packed.errors)
        std::fprintf(stderr, "%s:%d:%d: %s\n", o.source.c_str(), e.pos.line, e.pos.col, e.message.c_str());
    if (!packed.errors.empty()) return 1;
    const std::vector<uint8_t> image = platform::image_bytes(packed.book);
    if (!o.image) return write_executable(o, image, output);
    const std::string problem = write_file(output, image, false);
    return problem.empty() ? 0 : fail(problem);
}

int attach(const Options& o, const std::string& output)
{
    std::vector<uint8_t> image;
    if (!read_file(o.attach, image)) return fail(o.attach + ": cannot read");
    platform::StoredBook book;
    const std::string problem = platform::read_image(image.data(), image.size(), book);
    if (!problem.empty()) return fail(o.attach + ": not a sound book image: " + problem);
    return write_executable(o, image, output);
}

int dump(const Options& o)
{
    std::vector<uint8_t> file;
    if (!read_file(o.dump, file)) return fail(o.dump + ": cannot read");
    const platform::AttachedImage found = platform::find_attached(file);
    if (found.state != platform::Attached::present && found.state != platform::Attached::none)
        return fail(o.dump + ": " + platform::attached_problem(found.state));
    const bool bare = found.state == platform::Attached::none;
    platform::StoredBook book;
    const std::string problem = platform::read_image(file.data() + (bare ? 0 : found.image_start),
                                                     bare ? file.size() : found.image_size, book);
    if (!problem.empty())
        return fail(o.dump + ": " + (bare ? "neither a book executable nor a sound book image: "
                                          : "the attached book image is unsound: ") + problem);
    const std::string text = dump_book(platform::parts_of(book));
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            std::fputs(usage, stdout);
            return 0;
        }
    }
    Options o;
    std::string problem;
    if (!parse_options(argc, argv, o, problem)) return fail(problem + " (bookpack --help shows the usage)");
    if (!o.dump.empty()) return dump(o);
    const std::string output = o.output.empty() ? default_output(o) : o.output;
    if (output.empty()) return fail("name the output with -o");
    return o.source.empty() ? attach(o, output) : pack(o, output);
}
