// The "LPT1" channel on the POSIX host: the path from BOOKVIEW_PRINTER, the
// BIOS status it gives, appended writes and reported failures.
#include <gtest/gtest.h>
#include <unistd.h>
#include <cstdlib>
#include <string>
#include "platform/host.h"
#include "platform/pc.h"
#include "platform/printer.h"
#include "tests/platform/host_test_dir.h"

using namespace platform;

namespace {

struct PrinterAt {
    explicit PrinterAt(const std::string& path) { setenv("BOOKVIEW_PRINTER", path.c_str(), 1); }
    ~PrinterAt() { unsetenv("BOOKVIEW_PRINTER"); }
};

uint16_t write_text(const std::string& text)
{
    return printer_write(reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint16_t>(text.size()));
}

TEST(HostPrinter, StatusIsReadyExactlyWhenThePathCanBeOpenedForWriting)
{
    HostTestDir d;
    d.dir("sub");
    struct Case {
        std::string path;
        bool ready;
    } cases[] = {
        {d.at("paper"), true},
        {"/dev/null", true},
        {d.at("missing/paper"), false},
        {d.at("sub"), false},
    };
    for (const Case& c : cases) {
        PrinterAt printer(c.path);
        EXPECT_EQ((bios_printer_status() & 0xB8) == 0x90, c.ready) << c.path;
    }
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

TEST(HostPrinter, WithoutTheSettingTheChannelIsTheFirstParallelPortAndNeverMadeAsAFile)
{
    unsetenv("BOOKVIEW_PRINTER");
    const bool port_there = access("/dev/lp0", F_OK) == 0;
    const bool port_writable = access("/dev/lp0", W_OK) == 0;
    EXPECT_EQ((bios_printer_status() & 0xB8) == 0x90, port_writable);
    EXPECT_EQ(access("/dev/lp0", F_OK) == 0, port_there);
}

} // namespace
