// A launcher directory on disk and a run of the whole launcher on the
// scripted front end.
#pragma once
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "launcher/launcher_state.h"
#include "launcher/runpick.h"
#include "platform/host.h"
#include "platform/keys.h"
#include "platform/script/script.h"

// The name of the i-th program that LauncherDir::programs makes: P01.EXE, ...
inline std::string numbered_program(int i)
{
    char name[24];
    std::snprintf(name, sizeof name, "P%02d.EXE", i);
    return name;
}

class LauncherDir : public ::testing::Test {
protected:
    std::string dir;   // ends in "/"

    void SetUp() override
    {
        char pattern[] = "/tmp/runpick_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = std::string(pattern) + "/";
        file("RUNPICK.EXE", "");   // the launcher itself
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    void file(const std::string& name, const std::string& content, mode_t mode = 0644)
    {
        const std::string path = dir + name;
        std::ofstream(path, std::ios::binary) << content;
        chmod(path.c_str(), mode);
    }
    // A shell script that records its run in the file "ran" beside it.
    void program(const std::string& name, const std::string& more = "")
    {
        file(name, "#!/bin/sh\necho " + name + " >> \"" + dir + "ran\"\n" + more, 0755);
    }
    void programs(int count)
    {
        for (int i = 1; i <= count; ++i) file(numbered_program(i), "");
    }
    void config(const std::string& text) { file("runpick.cfg", text); }
    std::string ran() const
    {
        std::ifstream in(dir + "ran");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Installed for each run: called when the launcher waits with no key queued.
    std::function<void()> on_idle;

    // Runs the launcher as dir/RUNPICK.EXE with the arguments after the keys
    // were queued; returns the exit code, -1 when the keys ran out.
    int run(const std::vector<uint16_t>& keys, std::vector<std::string> args = {},
            const platform::DisplayProfile& profile = script::vga())
    {
        return run_as(dir + "RUNPICK.EXE", keys, std::move(args), profile);
    }
    int run_as(const std::string& path, const std::vector<uint16_t>& keys,
               std::vector<std::string> args = {},
               const platform::DisplayProfile& profile = script::vga())
    {
        script::reset(profile);
        words = {path};
        for (auto& a : args) words.push_back(a);
        pointers.clear();
        for (auto& w : words) pointers.push_back(w.c_str());
        platform::set_arguments(static_cast<int>(pointers.size()), pointers.data());
        for (uint16_t k : keys) script::push_key(k);
        if (on_idle) script::on_idle(on_idle);
        return script::run(runpick_main);
    }

    // The text of count cells from (col, row).
    static std::string cells(int col, int row, int count)
    {
        return script::row_text(row).substr(col - 1, count);
    }

private:
    std::vector<std::string> words;
    std::vector<const char*> pointers;
};

inline std::string text_of(Text t) { return std::string(reinterpret_cast<const char*>(t.chars), t.len); }

namespace keys = platform::keys;
