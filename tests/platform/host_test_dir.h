// A fresh directory under TMPDIR for a host services test, made the current
// directory while the test runs, removed afterwards.
#pragma once
#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

struct HostTestDir {
    std::string path;
    std::string previous;

    HostTestDir()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string name = std::string(tmp && *tmp ? tmp : "/tmp") + "/host-test-XXXXXX";
        path = mkdtemp(name.data());
        previous = std::filesystem::current_path();
        std::filesystem::current_path(path);
    }
    ~HostTestDir()
    {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(path);
    }

    std::string at(const std::string& name) const { return path + "/" + name; }

    void put(const std::string& name, const std::string& content, mode_t mode = 0644) const
    {
        std::ofstream(at(name), std::ios::binary) << content;
        chmod(at(name).c_str(), mode);
    }

    std::string get(const std::string& name) const
    {
        std::ifstream in(at(name), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    void dir(const std::string& name) const { std::filesystem::create_directories(at(name)); }
    bool has(const std::string& name) const { return std::filesystem::exists(at(name)); }
};
