// Starting programs on the POSIX host: small shell scripts written by the
// tests show what the child received.
#include <gtest/gtest.h>
#include <signal.h>
#include <sstream>
#include <string>
#include <vector>
#include "platform/exec.h"
#include "platform/host.h"
#include "platform/script/script.h"
#include "tests/platform/host_test_dir.h"

using namespace platform;

namespace {

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Writes its own argv, one word a line, to args.out beside it.
const char* echo_args = "#!/bin/sh\nfor a in \"$0\" \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/args.out\"\n";

TEST(HostExec, TheArgumentStringIsCutTo126AndSplitOnBlanks)
{
    HostTestDir d;
    script::reset(script::vga());
    d.put("show.sh", echo_args, 0755);
    const std::string program = d.at("show.sh");
    EXPECT_EQ(exec_program(program.c_str(), "  one\ttwo   three \t"), dos_ok);
    EXPECT_EQ(lines_of(d.get("args.out")), (std::vector<std::string>{program, "one", "two", "three"}));
    EXPECT_EQ(script::terminal_releases(), 1u);

    const std::string long_word(120, 'a');
    EXPECT_EQ(exec_program(program.c_str(), (long_word + " bcdefghijk").c_str()), dos_ok);
    EXPECT_EQ(lines_of(d.get("args.out")), (std::vector<std::string>{program, long_word, "bcdef"}));

    EXPECT_EQ(exec_program(program.c_str(), ""), dos_ok);
    EXPECT_EQ(lines_of(d.get("args.out")), std::vector<std::string>{program});
    EXPECT_EQ(script::terminal_releases(), 3u);
}

TEST(HostExec, AProgramThatRanIsSuccessWhateverItsEnd)
{
    HostTestDir d;
    script::reset(script::vga());
    d.put("three.sh", "#!/bin/sh\necho ran > ran.out\nexit 3\n", 0755);
    d.put("killed.sh", "#!/bin/sh\nkill -TERM $$\n", 0755);
    EXPECT_EQ(exec_program("THREE.SH", ""), dos_ok);   // found ignoring case, relative to here
    EXPECT_EQ(d.get("ran.out"), "ran\n");
    EXPECT_EQ(exec_program(d.at("killed.sh").c_str(), ""), dos_ok);
    EXPECT_EQ(script::terminal_releases(), 2u);
}

TEST(HostExec, ProgramsThatCannotRunGiveDosErrors)
{
    HostTestDir d;
    script::reset(script::vga());
    d.put("plain.sh", "#!/bin/sh\necho ran > ran.out\n", 0644);
    d.put("garbage.bin", "not a program\n", 0755);
    d.put("lost.sh", "#!/nowhere/interpreter\n", 0755);
    d.dir("folder");
    struct Case {
        const char* path;
        uint16_t error;
    } cases[] = {
        {"missing.exe", dos_file_not_found},
        {"", dos_file_not_found},
        {"nodir/prog", dos_path_not_found},
        {"plain.sh", dos_access_denied},
        {"folder", dos_access_denied},
        {"garbage.bin", dos_bad_format},
        {"lost.sh", dos_bad_format},
    };
    for (const Case& c : cases) EXPECT_EQ(exec_program(c.path, "x"), c.error) << c.path;
    EXPECT_FALSE(d.has("ran.out"));
    // Only the starts that got as far as spawning handed the terminal over.
    EXPECT_EQ(script::terminal_releases(), 2u);
}

TEST(HostExec, TheParentIgnoresInterruptsWhileTheChildRuns)
{
    HostTestDir d;
    script::reset(script::vga());
    d.put("interrupt.sh", "#!/bin/sh\nkill -INT $PPID\nkill -QUIT $PPID\necho sent > sent.out\n", 0755);
    struct sigaction mine {}, before {}, after {};
    mine.sa_handler = [](int) { std::abort(); };
    sigemptyset(&mine.sa_mask);
    sigaction(SIGINT, &mine, &before);
    EXPECT_EQ(exec_program(d.at("interrupt.sh").c_str(), ""), dos_ok);
    EXPECT_EQ(d.get("sent.out"), "sent\n");
    sigaction(SIGINT, &before, &after);
    EXPECT_EQ(after.sa_handler, mine.sa_handler);   // put back afterwards
}

// Bit n-1 of a /proc status signal mask stands for signal n.
unsigned long long mask_line(const std::string& status, const std::string& field)
{
    for (const std::string& line : lines_of(status))
        if (line.rfind(field + ":", 0) == 0) return std::stoull(line.substr(field.size() + 1), nullptr, 16);
    return ~0ull;
}

// The parent ignores the interrupts while the child runs and ignores the
// write failures' signals always: the child gets none of that.
TEST(HostExec, TheChildStartsWithEverySignalAtItsDefaultAndNothingBlocked)
{
    HostTestDir d;
    script::reset(script::vga());
    d.put("status.sh", "#!/bin/sh\nexec cat /proc/self/status > status.out\n", 0755);
    const int ignored[] = {SIGINT, SIGQUIT, SIGPIPE, SIGXFSZ};
    struct sigaction ignore {}, before[4];
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (int i = 0; i < 4; ++i) sigaction(ignored[i], &ignore, &before[i]);
    sigset_t blocked, previous;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    sigprocmask(SIG_BLOCK, &blocked, &previous);

    EXPECT_EQ(exec_program(d.at("status.sh").c_str(), ""), dos_ok);

    sigprocmask(SIG_SETMASK, &previous, nullptr);
    for (int i = 0; i < 4; ++i) sigaction(ignored[i], &before[i], nullptr);
    const std::string status = d.get("status.out");
    // The C library's own signals (those below SIGRTMIN's number) stay its business.
    unsigned long long ours = 0;
    for (int sig = 1; sig <= 64; ++sig)
        if (sig < 32 || sig >= SIGRTMIN) ours |= 1ull << (sig - 1);
    EXPECT_EQ(mask_line(status, "SigIgn") & ours, 0u);
    EXPECT_EQ(mask_line(status, "SigBlk"), 0u);
}

} // namespace
