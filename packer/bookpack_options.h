// bookpack's command line, in the usual form of a Unix tool: options may
// stand before or after the source, "--" ends them, "-" is standard input
// (as the source, the image or the file to dump) and "-o -" standard output.
#pragma once
#include <string>

struct Options {
    std::string source, output, engine, attach, dump;
    bool image = false;
    bool help = false;
    bool version = false;
};

// Empty when the words are sound, else what is wrong with them.
std::string parse_options(int argc, char** argv, Options& options);
