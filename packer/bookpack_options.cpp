#include "packer/bookpack_options.h"
#include <getopt.h>
#include <cstring>

namespace {

enum LongOnly { engine_option = 256, attach_option, dump_option, image_option, run_option, version_option };

const option long_options[] = {
    {"output", required_argument, nullptr, 'o'},
    {"engine", required_argument, nullptr, engine_option},
    {"attach", required_argument, nullptr, attach_option},
    {"dump", required_argument, nullptr, dump_option},
    {"image", no_argument, nullptr, image_option},
    {"run", no_argument, nullptr, run_option},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, version_option},
    {nullptr, 0, nullptr, 0},
};

// The option getopt_long has just refused, as the user wrote it.
std::string as_written(char** argv, int index, int short_option)
{
    const std::string word = argv[index];
    if (word.compare(0, 2, "--") != 0) return std::string("-") + static_cast<char>(short_option);
    return word.substr(0, word.find('='));
}

std::string check_modes(const Options& o)
{
    if (o.help || o.version) return "";
    const int modes = !o.source.empty() + !o.attach.empty() + !o.dump.empty();
    if (modes != 1) return "give one source, --attach IMAGE or --dump FILE";
    if (o.image && o.source.empty()) return "--image packs a source";
    if (o.run && (o.source.empty() || o.image || !o.output.empty()))
        return "--run packs a source and runs it, writing no file";
    return "";
}

// A word that is no option: the source, then (with --run) the book's.
std::string take_word(const char* word, Options& o)
{
    if (o.source.empty()) o.source = word;
    else if (o.run) o.arguments.push_back(word);
    else return "more than one source given";
    return "";
}

} // namespace

std::string parse_options(int argc, char** argv, Options& o)
{
    optind = 0;   // getopt starts afresh: the tests parse many command lines
    opterr = 0;
    bool options_ended = false;
    while (!options_ended && optind < argc) {
        // Once --run has its source, every word after it is the book's.
        if (o.run && !o.source.empty()) break;
        const int before = optind == 0 ? 1 : optind;
        // "+": stop at each word that is no option, so that the source's
        // place is known; the loop takes it and goes on.
        const int c = getopt_long(argc, argv, "+:ho:", long_options, nullptr);
        if (c == -1) {
            options_ended = optind > before && std::strcmp(argv[optind - 1], "--") == 0;
            if (options_ended || optind >= argc) break;
            const std::string problem = take_word(argv[optind++], o);
            if (!problem.empty()) return problem;
            continue;
        }
        switch (c) {
        case 'o': o.output = optarg; break;
        case 'h': o.help = true; break;
        case engine_option: o.engine = optarg; break;
        case attach_option: o.attach = optarg; break;
        case dump_option: o.dump = optarg; break;
        case image_option: o.image = true; break;
        case run_option: o.run = true; break;
        case version_option: o.version = true; break;
        case ':': return as_written(argv, optind - 1, optopt) + " needs a file name";
        default: return "unknown option " + as_written(argv, optind - 1, optopt);
        }
    }
    for (int i = optind; i < argc; ++i) {
        const std::string problem = take_word(argv[i], o);
        if (!problem.empty()) return problem;
    }
    return check_modes(o);
}
