// bookpack's command line, in the usual form of a Unix tool: options may
// stand before or after the source, "--" ends them, "-" is standard input
// (as the source, the image or the file to dump) and "-o -" standard output.
// With --run the words after the source are the book's own arguments, taken
// as they are.
#pragma once
#include <string>
#include <vector>

struct Options {
    std::string source, output, engine, attach, dump;
    std::vector<std::string> arguments;   // for the book --run starts
    bool run = false;
    bool image = false;
    bool help = false;
    bool version = false;
};

// Empty when the words are sound, else what is wrong with them.
std::string parse_options(int argc, char** argv, Options& options);
