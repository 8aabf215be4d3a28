// Shared by the swap-out executor's tests: a swap directory of its own as
// TMPDIR (empty unless a swap file is in it), a work directory for the child
// scripts and what they write, and an arena filled with a pattern to compare
// after the child.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "platform/arena.h"
#include "platform/ems.h"
#include "platform/memory.h"
#include "platform/script/script.h"
#include "tests/hooks/swap_testing.h"
#include "viewer/launch/swap.h"
#include "viewer/launch/swap_slots.h"

inline Text text_of(const std::string& s)
{
    return Text(reinterpret_cast<const uint8_t*>(s.data()), static_cast<uint8_t>(s.size()));
}

inline std::string string_of(const SwapName& name)
{
    return std::string(reinterpret_cast<const char*>(name.chars), name.length());
}

inline const std::string swap_file_1 = "lxswap1.$$$";

class SwapTest : public ::testing::Test {
protected:
    std::string tmp;    // the swap directory
    std::string work;
    std::string outer_tmpdir;
    std::vector<uint8_t> region;   // the arena's bytes before the child

    void SetUp() override
    {
        const char* t = std::getenv("TMPDIR");
        outer_tmpdir = t ? t : "";
        tmp = make_dir("swap-dir");
        work = make_dir("swap-work");
        setenv("TMPDIR", tmp.c_str(), 1);
        use_ems_pages(nullptr);
        platform::machine_reset(script::vga());
        swap_start();
        fill_arena();
    }

    void TearDown() override
    {
        release_swap();
        platform::arena_reset();
        if (outer_tmpdir.empty()) unsetenv("TMPDIR");
        else setenv("TMPDIR", outer_tmpdir.c_str(), 1);
        use_ems_pages(nullptr);
        std::filesystem::remove_all(tmp);
        std::filesystem::remove_all(work);
    }

    std::string make_dir(const std::string& stem) const
    {
        std::string name = (outer_tmpdir.empty() ? std::string("/tmp") : outer_tmpdir) + "/" + stem + "-XXXXXX";
        return mkdtemp(name.data());
    }

    static void use_ems_pages(const char* pages)
    {
        if (pages) setenv("BOOKVIEW_EMS_PAGES", pages, 1);
        else unsetenv("BOOKVIEW_EMS_PAGES");
        platform::ems_reset();
    }

    // A book image's worth of claimed bytes and two window blocks, with the
    // free space of a closed window between them.
    void fill_arena()
    {
        auto* image = static_cast<uint8_t*>(platform::arena_claim(150001));
        for (int i = 0; i < 150001; ++i) image[i] = static_cast<uint8_t>(i * 7 + 3);
        auto* record = static_cast<uint8_t*>(platform::heap_alloc(16));
        void* closed = platform::heap_alloc(4000);
        auto* cells = static_cast<uint8_t*>(platform::heap_alloc(8000));
        platform::heap_free(closed, 4000);
        std::memset(record, 0x5A, 16);
        for (int i = 0; i < 8000; ++i) cells[i] = static_cast<uint8_t>(i / 3);
        region.assign(platform::arena_base(), platform::heap_top());
    }

    bool arena_unchanged() const
    {
        return std::vector<uint8_t>(platform::arena_base(), platform::heap_top()) == region;
    }

    int32_t region_size() const { return static_cast<int32_t>(region.size()); }

    // A shell script in the work directory; the body runs there.
    std::string child(const std::string& name, const std::string& body) const
    {
        const std::string path = work + "/" + name;
        std::ofstream(path) << "#!/bin/sh\ncd '" << work << "'\n" << body;
        chmod(path.c_str(), 0755);
        return path;
    }

    std::string output(const std::string& name) const
    {
        std::ifstream in(work + "/" + name);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // One launch as the child-run code makes it, through its slots.
    uint16_t run_swapped(const std::string& program)
    {
        const SwapName name = choose_swap_file();
        EXPECT_TRUE(swap_prepare_slot(platform::heap_top(), name));
        const uint16_t result = swap_exec_slot(text_of(program), Text());
        swap_release_slot();
        return result;
    }

    std::vector<std::string> swap_dir_entries() const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(tmp)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
};
