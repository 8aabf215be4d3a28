// What bookpack reads and writes: devices, FIFOs and links are written
// through, regular files replaced whole, inputs never overwritten, and every
// failure named with the system's reason. Every special file here is made in
// a scratch directory.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include "packer/book_packer.h"
#include "book/hosted/book_container.h"
#include "tests/support/run_program.h"

namespace {

const char source[] = "@title Files\nsome text\n";

std::string image_text()
{
    const std::vector<uint8_t> image = platform::image_bytes(pack_book(source).book);
    return std::string(image.begin(), image.end());
}

std::string bookpack(const std::string& args)
{
    return std::string(BOOKPACK_PATH) + " --engine " + ENGINE_PATH + " " + args;
}

std::string case_name(const char* what)
{
    std::string name;
    for (const char* p = what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

bool is_root() { return geteuid() == 0; }

// --- where the output goes ----------------------------------------------

struct Target {
    const char* what;
    bool needs_root;                                       // mknod
    std::function<void(const std::string& dir)> make;      // makes dir/out
    std::string command;                                   // OUT and DIR replaced
    std::function<void(const std::string& dir, const ProgramRun&)> check;
};

void PrintTo(const Target& c, std::ostream* os) { *os << c.what; }

std::string replaced(std::string text, const std::string& dir)
{
    for (size_t at; (at = text.find("DIR")) != std::string::npos;) text.replace(at, 3, dir);
    return text;
}

void fifo_read_back(const std::string& dir, const ProgramRun&)
{
    struct stat st;
    ASSERT_EQ(stat((dir + "/out").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(read_text_file(dir + "/received"), image_text());
}

const Target targets[] = {
    {"a FIFO is written through", false, [](const std::string& d) { mkfifo((d + "/out").c_str(), 0644); },
     "(cat DIR/out > DIR/received &) ; BOOKPACK -o DIR/out DIR/b.book; sleep 0.2", fifo_read_back},
    {"a link to a FIFO is written through and stays a link", false,
     [](const std::string& d) {
         mkfifo((d + "/fifo").c_str(), 0644);
         symlink((d + "/fifo").c_str(), (d + "/out").c_str());
     },
     "(cat DIR/fifo > DIR/received &) ; BOOKPACK -o DIR/out DIR/b.book; sleep 0.2",
     [](const std::string& d, const ProgramRun& run) {
         struct stat st;
         ASSERT_EQ(lstat((d + "/out").c_str(), &st), 0);
         EXPECT_TRUE(S_ISLNK(st.st_mode));
         EXPECT_EQ(read_text_file(d + "/received"), image_text()) << run.err;
     }},
    {"a device stays a device", true,
     [](const std::string& d) { mknod((d + "/out").c_str(), S_IFCHR | 0666, makedev(1, 3)); },
     "BOOKPACK -o DIR/out DIR/b.book",
     [](const std::string& d, const ProgramRun&) {
         struct stat st;
         ASSERT_EQ(stat((d + "/out").c_str(), &st), 0);
         EXPECT_TRUE(S_ISCHR(st.st_mode));
     }},
    {"- is standard output", false, [](const std::string&) {}, "BOOKPACK -o - DIR/b.book",
     [](const std::string& d, const ProgramRun& run) {
         EXPECT_EQ(run.out, image_text());
         EXPECT_FALSE(file_exists(d + "/-"));
     }},
    {"- is standard input", false, [](const std::string&) {}, "BOOKPACK -o DIR/out - < DIR/b.book",
     [](const std::string& d, const ProgramRun&) { EXPECT_EQ(read_text_file(d + "/out"), image_text()); }},
    {"a link to a regular file replaces the file, not the link", false,
     [](const std::string& d) {
         write_text_file(d + "/file", "old");
         symlink("file", (d + "/out").c_str());
     },
     "BOOKPACK -o DIR/out DIR/b.book",
     [](const std::string& d, const ProgramRun&) {
         struct stat st;
         ASSERT_EQ(lstat((d + "/out").c_str(), &st), 0);
         EXPECT_TRUE(S_ISLNK(st.st_mode));
         EXPECT_EQ(read_text_file(d + "/file"), image_text());
     }},
    {"a regular file keeps its mode", false,
     [](const std::string& d) {
         write_text_file(d + "/out", "old");
         chmod((d + "/out").c_str(), 0604);
     },
     "BOOKPACK -o DIR/out DIR/b.book",
     [](const std::string& d, const ProgramRun&) {
         struct stat st;
         ASSERT_EQ(stat((d + "/out").c_str(), &st), 0);
         EXPECT_EQ(st.st_mode & 07777, 0604u);
         EXPECT_EQ(read_text_file(d + "/out"), image_text());
     }},
};

class OutputTargets : public ::testing::TestWithParam<Target> {};

TEST_P(OutputTargets, AreWrittenAsTheyAre)
{
    const Target& t = GetParam();
    if (t.needs_root && !is_root()) GTEST_SKIP() << "mknod needs root";
    const std::string dir = scratch_dir();
    write_text_file(dir + "/b.book", source);
    t.make(dir);
    std::string command = replaced(t.command, dir);
    command.replace(command.find("BOOKPACK"), 8, bookpack("--image"));
    const ProgramRun run = run_program("sh -c '" + command + "'");
    EXPECT_EQ(run.exit_code, 0) << run.err;
    t.check(dir, run);
    for (const auto& entry : std::filesystem::directory_iterator(dir))   // no temporary file left
        EXPECT_EQ(entry.path().filename().string().find("out."), std::string::npos) << entry.path();
}

INSTANTIATE_TEST_SUITE_P(Bookpack, OutputTargets, ::testing::ValuesIn(targets),
                         [](const auto& info) { return case_name(info.param.what); });

// --- standard output on a terminal --------------------------------------

struct TerminalRun {
    int status;
    std::string shown;   // what reached the terminal
    std::string err;
};

// bookpack with args (DIR replaced) and its standard output on a terminal
// of its own, which is read while it runs.
TerminalRun on_a_terminal(const std::string& dir, const std::string& args)
{
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
    if (terminal < 0 || grantpt(terminal) != 0 || unlockpt(terminal) != 0) return {-1, "", "no terminal"};
    const std::string command = bookpack(replaced(args, dir)) + " 2>" + dir + "/err";
    // The terminal's other end stays open here too, so that polling it waits
    // instead of reporting a hang-up before the program has opened it or
    // after it has ended.
    const int shown_on = open(ptsname(terminal), O_WRONLY | O_NOCTTY);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(shown_on, STDOUT_FILENO);
        execl("/bin/sh", "sh", "-c", command.c_str(), nullptr);
        _exit(127);
    }
    TerminalRun run{-1, "", ""};
    // What the terminal holds, read while the program runs (it would stop
    // once the terminal's buffer is full) and once more after its end.
    const auto read_shown = [&](int wait_ms) {
        pollfd ready{terminal, POLLIN, 0};
        char chunk[4096];
        ssize_t n = 1;
        while (n > 0 && poll(&ready, 1, wait_ms) > 0 && (ready.revents & POLLIN) != 0)
            if ((n = read(terminal, chunk, sizeof chunk)) > 0) run.shown.append(chunk, static_cast<size_t>(n));
    };
    for (int waited = 0; waited < 1000 && waitpid(pid, &run.status, WNOHANG) == 0; ++waited) read_shown(10);
    read_shown(0);
    if (run.status == -1) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    close(shown_on);
    close(terminal);
    run.err = read_text_file(dir + "/err");
    return run;
}

TEST(Bookpack, RefusesToWriteABookToATerminal)
{
    const std::string dir = scratch_dir();
    write_text_file(dir + "/b.book", source);
    write_text_file(dir + "/b.img", image_text());
    for (const char* args : {"-o - DIR/b.book", "--image -o - DIR/b.book", "--attach DIR/b.img -o -"}) {
        SCOPED_TRACE(args);
        const TerminalRun run = on_a_terminal(dir, args);
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1) << run.status;
        EXPECT_EQ(run.err, "bookpack: standard output is a terminal\n");
        EXPECT_EQ(run.shown.size(), 0u);   // not a byte of the book
    }
    // A dump is text, for reading there.
    const TerminalRun dump = on_a_terminal(dir, "--dump DIR/b.img");
    EXPECT_TRUE(WIFEXITED(dump.status) && WEXITSTATUS(dump.status) == 0) << dump.err;
    EXPECT_NE(dump.shown.find("title                 \"Files\""), std::string::npos) << dump.shown;
}

// --- inputs that must not be overwritten --------------------------------

struct SameFile {
    const char* what;
    std::string args;   // DIR replaced
    std::string role;
};

void PrintTo(const SameFile& c, std::ostream* os) { *os << c.what; }

const SameFile same_files[] = {
    {"the source", "-o DIR/b.book DIR/b.book", "the source"},
    {"the source by another name", "-o DIR/../DIR_NAME/b.book DIR/b.book", "the source"},
    {"a hard link to the source", "-o DIR/hard DIR/b.book", "the source"},
    {"a symbolic link to the source", "-o DIR/soft DIR/b.book", "the source"},
    {"the engine", "--engine DIR/engine -o DIR/engine DIR/b.book", "the engine"},
    {"the image attached", "--attach DIR/b.img -o DIR/b.img", "the image"},
};

class OutputsThatAreInputs : public ::testing::TestWithParam<SameFile> {};

TEST_P(OutputsThatAreInputs, AreRefused)
{
    const std::string dir = scratch_dir();
    write_text_file(dir + "/b.book", source);
    write_text_file(dir + "/b.img", image_text());
    std::filesystem::copy_file(ENGINE_PATH, dir + "/engine");
    link((dir + "/b.book").c_str(), (dir + "/hard").c_str());
    symlink("b.book", (dir + "/soft").c_str());
    std::string args = GetParam().args;
    const std::string name = std::filesystem::path(dir).filename().string();
    for (size_t at; (at = args.find("DIR_NAME")) != std::string::npos;) args.replace(at, 8, name);
    const std::string before_book = read_text_file(dir + "/b.book"), before_image = read_text_file(dir + "/b.img");
    const ProgramRun run = run_program(std::string(BOOKPACK_PATH) + " " + replaced(args, dir));
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.err.find("is " + GetParam().role + " itself"), std::string::npos) << run.err;
    EXPECT_EQ(read_text_file(dir + "/b.book"), before_book);
    EXPECT_EQ(read_text_file(dir + "/b.img"), before_image);
    EXPECT_EQ(read_text_file(dir + "/engine"), read_text_file(ENGINE_PATH));
}

INSTANTIATE_TEST_SUITE_P(Bookpack, OutputsThatAreInputs, ::testing::ValuesIn(same_files),
                         [](const auto& info) { return case_name(info.param.what); });

// --- inputs that cannot be read -----------------------------------------

struct Unreadable {
    const char* what;
    std::string args;      // DIR replaced; DIR/folder is a directory
    std::string message;   // after "bookpack: "
};

void PrintTo(const Unreadable& c, std::ostream* os) { *os << c.what; }

const Unreadable unreadables[] = {
    {"a directory as the source", "-o DIR/out DIR/folder", "DIR/folder: cannot read: Is a directory"},
    {"a directory to dump", "--dump DIR/folder", "DIR/folder: cannot read: Is a directory"},
    {"a directory to attach", "--attach DIR/folder -o DIR/out", "DIR/folder: cannot read: Is a directory"},
    {"a directory as the engine", "--engine DIR/folder -o DIR/out DIR/b.book",
     "DIR/folder: cannot read: Is a directory"},
    {"a missing source", "-o DIR/out DIR/missing", "DIR/missing: cannot read: No such file or directory"},
    {"a directory as the output", "--engine " ENGINE_PATH " -o DIR/folder DIR/b.book",
     "DIR/folder: cannot write: Is a directory"},
    {"an output in a missing directory", "--engine " ENGINE_PATH " -o DIR/missing/out DIR/b.book",
     "DIR/missing/out: cannot create: No such file or directory"},
    {"a link to a missing file as the output", "--engine " ENGINE_PATH " -o DIR/dangling DIR/b.book",
     "DIR/dangling: cannot write: it is a symbolic link to a missing file"},
    {"a loop of links as the output", "--engine " ENGINE_PATH " -o DIR/loop DIR/b.book",
     "DIR/loop: cannot write: Too many levels of symbolic links"},
};

class UnreadableInputs : public ::testing::TestWithParam<Unreadable> {};

TEST_P(UnreadableInputs, AreNamedWithTheSystemsReason)
{
    const std::string dir = scratch_dir();
    write_text_file(dir + "/b.book", source);
    std::filesystem::create_directory(dir + "/folder");
    symlink("out", (dir + "/dangling").c_str());
    symlink("loop", (dir + "/loop").c_str());
    const ProgramRun run = run_program(std::string(BOOKPACK_PATH) + " " + replaced(GetParam().args, dir));
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err, "bookpack: " + replaced(GetParam().message, dir) + "\n");
    EXPECT_FALSE(file_exists(dir + "/out"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir + "/dangling"));
}

INSTANTIATE_TEST_SUITE_P(Bookpack, UnreadableInputs, ::testing::ValuesIn(unreadables),
                         [](const auto& info) { return case_name(info.param.what); });

// --- signals while the output is a named temporary file ----------------

std::vector<std::string> temporaries(const std::string& dir)
{
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().filename().string().rfind("out.", 0) == 0) found.push_back(entry.path());
    return found;
}

// bookpack writing dir/out on a file system without unnamed files, stopped
// while its temporary file exists, is sent sig: how it ended.
struct SignalledRun {
    bool stopped_with_temporary;
    int status;
};

SignalledRun signalled_while_writing(const std::string& dir, int sig)
{
    const std::string out = dir + "/out", book = dir + "/b.book";
    const pid_t pid = fork();
    if (pid == 0) {
        const rlimit no_core{0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
        // At its default, as from a terminal: a shell's background job, as
        // under the repeated runs, starts with SIGINT and SIGQUIT ignored,
        // and bookpack keeps a signal that it finds ignored so.
        signal(sig, SIG_DFL);
        setenv("LD_PRELOAD", NAMED_TEMPORARY_PRELOAD, 1);
        execl(BOOKPACK_PATH, "bookpack", "--image", "-o", out.c_str(), book.c_str(), nullptr);
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, WUNTRACED);
    if (!WIFSTOPPED(status)) return {false, status};
    const bool with_temporary = temporaries(dir).size() == 1;
    kill(pid, sig);
    kill(pid, SIGCONT);
    waitpid(pid, &status, 0);
    return {with_temporary, status};
}

TEST(Bookpack, EverySignalThatEndsItRemovesItsTemporaryFileFirst)
{
    const int signals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM,   SIGPIPE, SIGXCPU, SIGUSR1,  SIGUSR2,
                           SIGALRM, SIGPROF, SIGIO,   SIGVTALRM, SIGPWR,  SIGSYS,  SIGSTKFLT, SIGSEGV,
                           SIGABRT, SIGRTMIN, SIGRTMIN + 5, SIGRTMAX};
    const std::string dir = scratch_dir();
    write_text_file(dir + "/b.book", source);
    for (const int sig : signals) {
        SCOPED_TRACE(strsignal(sig));
        write_text_file(dir + "/out", "old");
        const SignalledRun run = signalled_while_writing(dir, sig);
        EXPECT_TRUE(run.stopped_with_temporary) << "status " << run.status;
        EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == sig) << "status " << run.status;
        const std::vector<std::string> left = temporaries(dir);
        EXPECT_EQ(left, std::vector<std::string>{});
        for (const std::string& name : left) std::filesystem::remove(name);   // the next signal's own
        EXPECT_EQ(read_text_file(dir + "/out"), "old");
    }
}

// --- limits of the system -----------------------------------------------

TEST(Bookpack, AFullStandardOutputIsAnError)
{
    if (!is_root()) GTEST_SKIP() << "mknod needs root";
    const std::string dir = scratch_dir();
    write_text_file(dir + "/b.img", image_text());
    ASSERT_EQ(mknod((dir + "/full").c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
    for (const std::string& args : {"--dump " + dir + "/b.img", std::string("--help"), std::string("--version")}) {
        const ProgramRun run = run_program("(" + std::string(BOOKPACK_PATH) + " " + args + " >" + dir + "/full)");
        EXPECT_EQ(run.exit_code, 1) << args;
        EXPECT_NE(run.err.find("standard output: cannot write: No space left on device"), std::string::npos)
            << run.err;
    }
}

TEST(Bookpack, AFileSizeLimitLeavesNoTemporaryFile)
{
    // Into an unnamed file, and into a named one (where SIGXFSZ, ignored,
    // must not become a signal that ends the program).
    for (const std::string way : {"", "LD_PRELOAD=" NAMED_TEMPORARY_PRELOAD " "}) {
        SCOPED_TRACE(way);
        const std::string dir = scratch_dir();
        write_text_file(dir + "/b.book", source);
        const ProgramRun run = run_program("ulimit -f 64; " + way + bookpack("-o " + dir + "/out " + dir + "/b.book"));
        EXPECT_EQ(run.exit_code, 1);
        EXPECT_NE(run.err.find(dir + "/out: cannot write: File too large"), std::string::npos) << run.err;
        int files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) files += entry.exists();
        EXPECT_EQ(files, 1);   // the source alone
    }
}

TEST(Bookpack, AnEndlessSourceEndsAtItsFirstLimitWithinLittleMemory)
{
    if (!is_root()) GTEST_SKIP() << "mknod needs root";
    const std::string dir = scratch_dir();
    ASSERT_EQ(mknod((dir + "/zero").c_str(), S_IFCHR | 0666, makedev(1, 5)), 0);
    const ProgramRun run = run_program("ulimit -v 1000000; " + bookpack("-o " + dir + "/out " + dir + "/zero"));
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err, dir + "/zero:1:65537: the line is longer than 65536 bytes: reading stops here\n");
}

} // namespace
