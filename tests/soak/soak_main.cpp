// soak viewer|runpick [--seconds N] [--seed S] [--run-seed S]
//
// Runs the viewer or the launcher again and again for N seconds (10 unless
// given), each run with a seed of its own drawn from S (random unless
// given), and prints how many keys and runs it survived. --run-seed repeats
// the one run that a failure names.
#include <fcntl.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include "tests/soak/soak.h"

namespace {

int usage()
{
    std::fprintf(stderr, "usage: soak viewer|runpick [--seconds N] [--seed S] [--run-seed S]\n");
    return 2;
}

// The programs' standard input and output, and their children's, go to
// /dev/null; the report goes where standard output went.
FILE* report_stream()
{
    const int report = dup(1);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    close(null);
    return fdopen(report, "w");
}

uint64_t run_seed(uint64_t seed, uint64_t index)
{
    uint64_t z = seed + 0x9E3779B97F4A7C15ull * (index + 1);   // splitmix64
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return (z ^ (z >> 31)) >> 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) return usage();
    const std::string program = argv[1];
    if (program != "viewer" && program != "runpick") return usage();
    double seconds = 10;
    uint64_t seed = std::random_device{}();
    bool one_run = false;
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--seconds") seconds = std::atof(argv[i + 1]);
        else if (option == "--seed") seed = std::strtoull(argv[i + 1], nullptr, 10);
        else if (option == "--run-seed") seed = std::strtoull(argv[i + 1], nullptr, 10), one_run = true;
        else return usage();
    }
    FILE* report = report_stream();
    const bool viewer = program == "viewer";
    if (viewer) viewer_soak_start();
    std::fprintf(report, "%s soak: seed %llu\n", program.c_str(), static_cast<unsigned long long>(seed));
    std::fflush(report);

    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    SoakResult result;
    do {
        const uint64_t s = one_run ? seed : run_seed(seed, result.runs);
        if (viewer) viewer_soak_run(s, result);
        else runpick_soak_run(s, result);
    } while (!one_run && elapsed() < seconds);
    std::fprintf(report, "%s soak: survived %llu keys in %llu runs, %llu programs started (%.0f seconds), no failure\n",
                 program.c_str(), static_cast<unsigned long long>(result.keys),
                 static_cast<unsigned long long>(result.runs), static_cast<unsigned long long>(result.children),
                 elapsed());
    return 0;
}
