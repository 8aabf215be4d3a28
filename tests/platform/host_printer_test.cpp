// The "LPT1" channel on the POSIX host: the path from BOOKVIEW_PRINTER, the
// BIOS status it gives, appended writes and reported failures, and a
// command ("|lpr") that each printout is piped to.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <string>
#include "platform/host.h"
#include "platform/pc.h"
#include "platform/printer.h"
#include "tests/platform/host_test_dir.h"
#include "tests/support/no_hang.h"

using namespace platform;

namespace {

struct PrinterAt {
    explicit PrinterAt(const std::string& path) { setenv("BOOKVIEW_PRINTER", path.c_str(), 1); }
    ~PrinterAt() { unsetenv("BOOKVIEW_PRINTER"); }
};

uint16_t write_text(const std::string& text, uint16_t* done = nullptr)
{
    uint16_t sent = 0;
    return printer_write(reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint16_t>(text.size()),
                         done ? done : &sent);
}

TEST(HostPrinter, StatusIsReadyExactlyWhenThePathCanBeWrittenAndTheTestMakesNothing)
{
    HostTestDir d;
    d.dir("sub");
    ASSERT_EQ(mkfifo(d.at("pipe").c_str(), 0644), 0);
    struct Case {
        std::string path;
        bool ready;
    } cases[] = {
        {d.at("paper"), true},
        {"/dev/null", true},
        {d.at("missing/paper"), false},
        {d.at("sub"), false},
        {d.at("pipe"), false},   // nobody reads it
        {"|tee " + d.at("teed"), true},
        {"| \t", false},         // no command
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(returns_true_in_time([&] {
            PrinterAt printer(c.path);
            return ((bios_printer_status() & 0xB8) == 0x90) == c.ready;
        })) << c.path;
    }
    EXPECT_FALSE(d.has("paper")) << "only a printout makes the file";
    EXPECT_FALSE(d.has("teed")) << "only a printout starts the command";
}

TEST(HostPrinter, APipeWhoseReaderStopsIsABusyPrinterThatTakesMoreOnceRead)
{
    HostTestDir d;
    ASSERT_EQ(mkfifo(d.at("pipe").c_str(), 0644), 0);
    const int reader = open(d.at("pipe").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_TRUE(returns_true_in_time([&] {
        PrinterAt printer(d.at("pipe"));
        if (printer_open() != dos_ok) return false;
        const std::string chunk(1000, 'x');
        uint16_t result = dos_ok, done = 0;
        for (int i = 0; i < 1000 && result == dos_ok; ++i) result = write_text(chunk, &done);
        if (result != dos_not_ready || done == chunk.size()) return false;
        char drained[65536];
        while (read(reader, drained, sizeof drained) > 0) {
        }
        return write_text(chunk) == dos_ok && printer_close() == dos_ok;
    }));
    close(reader);
}

TEST(HostPrinter, PrintoutsAreAppendedToTheFile)
{
    HostTestDir d;
    PrinterAt printer(d.at("paper"));
    for (const char* text : {"first\r\n", "second\f"}) {
        ASSERT_EQ(printer_open(), dos_ok);
        EXPECT_EQ(write_text(text), dos_ok);
        EXPECT_EQ(printer_close(), dos_ok);
    }
    EXPECT_EQ(d.get("paper"), "first\r\nsecond\f");
}

TEST(HostPrinter, AFailingWriteIsReported)
{
    PrinterAt printer("/dev/full");
    ASSERT_EQ(printer_open(), dos_ok);
    EXPECT_NE(write_text("page"), dos_ok);
    printer_close();
}

TEST(HostPrinter, ACommandGetsThePrintoutOnItsInputAndIsWaitedFor)
{
    HostTestDir d;
    // Words split on blanks and tabs, taken as they stand: tee writes both
    // files, the second by the name "$HOME*".
    PrinterAt printer("|tee  " + d.at("teed") + " \t" + d.at("$HOME*") + " ");
    const std::string printout = "\x1b" "E bold\r\n\xC4\xB3\f";
    ASSERT_EQ(printer_open(), dos_ok);
    EXPECT_EQ(write_text(printout), dos_ok);
    EXPECT_EQ(printer_close(), dos_ok);
    EXPECT_EQ(d.get("teed"), printout) << "the command has ended when the printout does";
    EXPECT_EQ(d.get("$HOME*"), printout);
}

TEST(HostPrinter, ACommandThatFailsIsAPrinterError)
{
    {
        PrinterAt printer("|no-such-printer-command");
        EXPECT_NE(printer_open(), dos_ok) << "cannot start";
    }
    {
        PrinterAt printer("|false");
        ASSERT_EQ(printer_open(), dos_ok);
        EXPECT_NE(printer_close(), dos_ok) << "a non-zero exit";
    }
    // One that stops, as for the terminal, would be waited for forever.
    EXPECT_TRUE(returns_true_in_time([] {
        PrinterAt printer("|sh -c kill${IFS}-STOP${IFS}$$");
        return printer_open() == dos_ok && printer_close() != dos_ok;
    })) << "a stopped command";
    // A command that stops reading breaks the pipe: the write fails, with
    // SIGPIPE ignored as the programs ignore it.
    EXPECT_TRUE(returns_true_in_time([] {
        signal(SIGPIPE, SIG_IGN);
        PrinterAt printer("|true");
        if (printer_open() != dos_ok) return false;
        uint16_t result = dos_ok;
        while (result == dos_ok || result == dos_not_ready) result = write_text(std::string(1000, 'x'));
        printer_close();
        return true;
    }));
}

TEST(HostPrinter, WithoutTheSettingTheChannelIsTheFirstParallelPortAndNeverMadeAsAFile)
{
    unsetenv("BOOKVIEW_PRINTER");
    const bool port_there = access("/dev/lp0", F_OK) == 0;
    const bool port_writable = access("/dev/lp0", W_OK) == 0;
    EXPECT_EQ((bios_printer_status() & 0xB8) == 0x90, port_writable);
    EXPECT_EQ(access("/dev/lp0", F_OK) == 0, port_there);
}

} // namespace
