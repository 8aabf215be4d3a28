// The random-key soak: the viewer and the launcher run on the scripted front
// end, under AddressSanitizer and UndefinedBehaviorSanitizer, with long random
// key sequences, checked after every key.
#pragma once
#include <cstdint>
#include <random>
#include <string>
#include <vector>
#include "platform/script/script.h"

struct Rng {
    std::mt19937_64 gen;
    explicit Rng(uint64_t seed) : gen(seed) {}
    int below(int n) { return static_cast<int>(gen() % static_cast<uint64_t>(n)); }
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(gen) < p; }
    template <typename T>
    const T& pick(const std::vector<T>& items) { return items[below(static_cast<int>(items.size()))]; }
};

// A key by weight: the choice of keys for one context.
struct WeightedKey {
    uint16_t key;
    double weight;
};
uint16_t pick_key(Rng& rng, const std::vector<WeightedKey>& keys);

// A character key with its scan code, as the keyboard gives it.
uint16_t char_key(char ch);
void push_text(const std::string& text);

// The screen profiles every soak run picks from: 25, 43 and 50 rows, colour
// and monochrome.
struct NamedProfile {
    const char* name;
    script::DisplayProfile profile;
};
const std::vector<NamedProfile>& soak_profiles();

// What a run is doing, shown with any failure (also when a sanitizer stops
// the program), so that the run can be repeated with --run-seed.
void set_soak_context(const std::string& text);
void note_key(uint16_t key);                  // the last keys, shown too
[[noreturn]] void soak_failure(const std::string& what);
void soak_check(bool holds, const std::string& what);

// A fresh directory under the soak's own temporary directory.
std::string fresh_dir(const std::string& name);
void write_file(const std::string& path, const std::string& text);
std::vector<std::string> files_in(const std::string& dir);

struct SoakResult {
    uint64_t keys = 0;        // keys the program took
    uint64_t runs = 0;
    uint64_t children = 0;    // programs it started
};

// One run each, with its own seed, added to the result.
void viewer_soak_start();     // packs the books once
void viewer_soak_run(uint64_t seed, SoakResult& result);
void runpick_soak_run(uint64_t seed, SoakResult& result);
