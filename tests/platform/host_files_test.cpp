// Files by DOS handle on the POSIX host: names matched ignoring case, DOS
// error codes, truncation by a write of 0 bytes, devices, attributes.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <cstring>
#include <string>
#include <vector>
#include "platform/host.h"
#include "tests/platform/host_test_dir.h"
#include "tests/support/no_hang.h"

using namespace platform;

namespace {

std::string read_all(uint16_t handle)
{
    std::string text;
    char buffer[64];
    uint16_t done = 0;
    while (file_read(handle, buffer, sizeof buffer, &done) == dos_ok && done > 0) text.append(buffer, done);
    return text;
}

uint16_t write_text(uint16_t handle, const std::string& text)
{
    uint16_t done = 0;
    return file_write(handle, text.data(), static_cast<uint16_t>(text.size()), &done);
}

std::string read_file(const char* name)
{
    uint16_t h = 0;
    if (file_open(name, access_read, &h) != dos_ok) return "<not opened>";
    std::string text = read_all(h);
    file_close(h);
    return text;
}

TEST(HostFiles, NamesWithoutAnExactMatchAreMatchedIgnoringCase)
{
    HostTestDir d;
    d.dir("Books/Part1");
    d.put("Books/Part1/Chapter.TXT", "one");
    d.put("plain.txt", "two");
    struct Case {
        const char* name;
        const char* content;
    } cases[] = {
        {"Books/Part1/Chapter.TXT", "one"},
        {"books/part1/chapter.txt", "one"},
        {"BOOKS/PART1/CHAPTER.TXT", "one"},
        {"PLAIN.TXT", "two"},
    };
    for (const Case& c : cases) EXPECT_EQ(read_file(c.name), c.content) << c.name;
    EXPECT_EQ(read_file((d.path + "/BOOKS/part1/chapter.Txt").c_str()), "one");
}

TEST(HostFiles, CreateKeepsTheGivenNameUnlessOneDifferingInCaseExists)
{
    HostTestDir d;
    d.dir("Out");
    d.put("Out/report.txt", "old contents");
    uint16_t h = 0;
    ASSERT_EQ(file_create("OUT/REPORT.TXT", 0, &h), dos_ok);
    EXPECT_EQ(write_text(h, "new"), dos_ok);
    EXPECT_EQ(file_close(h), dos_ok);
    EXPECT_EQ(d.get("Out/report.txt"), "new");
    EXPECT_FALSE(d.has("Out/REPORT.TXT"));

    ASSERT_EQ(file_create("out/Fresh.Doc", 0, &h), dos_ok);
    file_close(h);
    EXPECT_TRUE(d.has("Out/Fresh.Doc"));
}

TEST(HostFiles, FailuresGiveDosErrorCodes)
{
    HostTestDir d;
    d.dir("sub");
    d.put("file.txt", "x");
    d.put("locked.txt", "keep", 0444);
    uint16_t h = 0;
    struct Case {
        const char* name;
        uint8_t access;
        uint16_t error;
    } opens[] = {
        {"missing.txt", access_read, dos_file_not_found},
        {"nodir/file.txt", access_read, dos_path_not_found},
        {"file.txt/inner", access_read, dos_path_not_found},
        {"sub", access_read, dos_access_denied},
        {"sub", access_write, dos_access_denied},
        {"locked.txt", access_write, dos_access_denied},
        {"locked.txt", access_read_write, dos_access_denied},
        {"file.txt", 3, dos_invalid_access},
    };
    for (const Case& c : opens) EXPECT_EQ(file_open(c.name, c.access, &h), c.error) << c.name;

    EXPECT_EQ(file_create("locked.txt", 0, &h), dos_access_denied);
    EXPECT_EQ(file_create("nodir/new.txt", 0, &h), dos_path_not_found);
    EXPECT_EQ(file_create("sub", 0, &h), dos_access_denied);
    EXPECT_EQ(file_delete("locked.txt"), dos_access_denied);
    EXPECT_EQ(file_delete("sub"), dos_access_denied);
    EXPECT_EQ(file_delete("missing.txt"), dos_file_not_found);
    if (mknod("device", S_IFCHR | 0666, makedev(1, 3)) == 0) {   // a null device, where allowed
        EXPECT_EQ(file_delete("device"), dos_access_denied);
        EXPECT_TRUE(d.has("device"));
    }
    EXPECT_EQ(d.get("locked.txt"), "keep");

    ASSERT_EQ(file_open("file.txt", access_read, &h), dos_ok);
    uint16_t done = 99;
    EXPECT_EQ(file_write(h, "y", 1, &done), dos_access_denied);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(file_close(h), dos_ok);
    ASSERT_EQ(file_open("file.txt", access_write, &h), dos_ok);
    char c;
    EXPECT_EQ(file_read(h, &c, 1, &done), dos_access_denied);
    file_close(h);
}

TEST(HostFiles, HandlesThatAreNotOpenAreInvalid)
{
    HostTestDir d;
    d.put("file.txt", "x");
    uint16_t closed = 0;
    ASSERT_EQ(file_open("file.txt", access_read, &closed), dos_ok);
    ASSERT_EQ(file_close(closed), dos_ok);
    char c;
    uint16_t done;
    uint32_t position;
    for (uint16_t h : {uint16_t(0), uint16_t(1), uint16_t(4), closed, uint16_t(9999)}) {
        EXPECT_EQ(file_read(h, &c, 1, &done), dos_invalid_handle) << h;
        EXPECT_EQ(file_write(h, &c, 1, &done), dos_invalid_handle) << h;
        EXPECT_EQ(file_seek(h, 0, seek_start, &position), dos_invalid_handle) << h;
        EXPECT_EQ(file_close(h), dos_invalid_handle) << h;
    }
}

TEST(HostFiles, RunningOutOfHandlesIsTooManyOpenFiles)
{
    HostTestDir d;
    d.put("file.txt", "x");
    std::vector<uint16_t> handles;
    uint16_t h = 0, result;
    while ((result = file_open("file.txt", access_read, &h)) == dos_ok && handles.size() < 1000)
        handles.push_back(h);
    EXPECT_EQ(result, dos_too_many_open);
    EXPECT_GE(handles.size(), 15u);   // DOS gives a program at least this many
    ASSERT_EQ(file_close(handles.back()), dos_ok);
    EXPECT_EQ(file_open("file.txt", access_read, &h), dos_ok);
    EXPECT_EQ(h, handles.back());
    for (uint16_t each : handles) file_close(each);
}

TEST(HostFiles, DescriptorsAreClosedOnExec)
{
    HostTestDir d;
    d.put("file.txt", "x");
    uint16_t h = 0;
    ASSERT_EQ(file_open("file.txt", access_read, &h), dos_ok);
    int checked = 0;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        if (std::filesystem::read_symlink(e.path(), ec) != d.at("file.txt")) continue;
        const int fd = std::stoi(e.path().filename());
        EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC);
        ++checked;
    }
    EXPECT_EQ(checked, 1);
    file_close(h);
}

TEST(HostFiles, SeekAndAWriteOfZeroBytesCutTheFileThere)
{
    HostTestDir d;
    uint16_t h = 0;
    ASSERT_EQ(file_create("cut.txt", 0, &h), dos_ok);
    ASSERT_EQ(write_text(h, "abcdefgh"), dos_ok);
    uint32_t position = 0;
    EXPECT_EQ(file_seek(h, -3, seek_end, &position), dos_ok);
    EXPECT_EQ(position, 5u);
    EXPECT_EQ(file_seek(h, -2, seek_current, &position), dos_ok);
    EXPECT_EQ(position, 3u);
    uint16_t done = 7;
    EXPECT_EQ(file_write(h, "", 0, &done), dos_ok);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(file_seek(h, 0, seek_end, &position), dos_ok);
    EXPECT_EQ(position, 3u);
    EXPECT_EQ(file_seek(h, -1, seek_start, &position), dos_invalid_function);
    EXPECT_EQ(file_seek(h, 0, 3, &position), dos_invalid_function);
    ASSERT_EQ(file_seek(h, 0, seek_start, &position), dos_ok);
    EXPECT_EQ(read_all(h), "abc");
    file_close(h);
    EXPECT_EQ(d.get("cut.txt"), "abc");
}

TEST(HostFiles, DevicesBehave)
{
    uint16_t h = 0, done = 99;
    ASSERT_EQ(file_open("/dev/full", access_read_write, &h), dos_ok);
    EXPECT_EQ(write_text(h, "lost"), dos_disk_full);
    EXPECT_EQ(file_write(h, "lost", 4, &done), dos_disk_full);
    EXPECT_EQ(done, 0);
    char zeros[4] = {1, 1, 1, 1};
    EXPECT_EQ(file_read(h, zeros, 4, &done), dos_ok);
    EXPECT_EQ(done, 4);
    EXPECT_EQ(std::string(zeros, 4), std::string(4, '\0'));
    file_close(h);

    ASSERT_EQ(file_open("/dev/null", access_write, &h), dos_ok);
    EXPECT_EQ(file_write(h, "gone", 4, &done), dos_ok);
    EXPECT_EQ(done, 4);
    EXPECT_EQ(file_write(h, "", 0, &done), dos_ok);   // nothing to cut on a device
    file_close(h);
}

TEST(HostFiles, APipeNeverHoldsAnOpenOrAWrite)
{
    HostTestDir d;
    ASSERT_EQ(mkfifo(d.at("pipe").c_str(), 0644), 0);
    d.put("plain", "text");
    EXPECT_TRUE(returns_true_in_time([] {
        uint16_t h = 0, done = 0;
        // Without a reader it cannot be written, and reading it finds nothing.
        if (file_create("pipe", 0, &h) == dos_ok || file_open("pipe", access_write, &h) == dos_ok) return false;
        if (file_open("pipe", access_read, &h) != dos_ok || !file_is_device(h)) return false;
        char byte = 0;
        if (file_read(h, &byte, 1, &done) != dos_ok || done != 0) return false;
        file_close(h);
        // With a reader that stops, the write comes back: not ready.
        const int reader = open("pipe", O_RDONLY | O_NONBLOCK);
        if (file_create("pipe", 0, &h) != dos_ok) return false;
        const std::string chunk(1000, 'x');
        uint16_t result = dos_ok;
        for (int i = 0; i < 1000 && result == dos_ok; ++i)
            result = file_write(h, chunk.data(), static_cast<uint16_t>(chunk.size()), &done);
        file_close(h);
        close(reader);
        return result == dos_not_ready;
    }));
    uint16_t h = 0;
    ASSERT_EQ(file_open("plain", access_read, &h), dos_ok);
    EXPECT_FALSE(file_is_device(h));
    file_close(h);
    ASSERT_EQ(file_open("/dev/null", access_read, &h), dos_ok);
    EXPECT_TRUE(file_is_device(h));
    file_close(h);
}

TEST(HostFiles, AttributesFollowTheFileModeAndTheName)
{
    HostTestDir d;
    d.put("plain.txt", "x");
    d.put(".profile", "x");
    d.put("ro.txt", "x", 0444);
    d.dir("Folder");
    struct Case {
        const char* name;
        uint8_t attr;
    } cases[] = {
        {"plain.txt", 0},
        {"PLAIN.TXT", 0},
        {".profile", attr_hidden},
        {"ro.txt", attr_read_only},
        {"folder", attr_directory},
        {".", attr_directory},
    };
    for (const Case& c : cases) {
        uint8_t attr = 0xFF;
        EXPECT_EQ(file_get_attr(c.name, &attr), dos_ok) << c.name;
        EXPECT_EQ(attr, c.attr) << c.name;
    }
    uint8_t attr;
    EXPECT_EQ(file_get_attr("missing", &attr), dos_file_not_found);
    EXPECT_EQ(file_get_attr("nodir/x", &attr), dos_path_not_found);
}

TEST(HostFiles, ReadOnlyIsSetAndClearedOtherAttributesAreIgnored)
{
    HostTestDir d;
    d.put("doc.txt", "x");
    uint8_t attr = 0;
    uint16_t h = 0;
    ASSERT_EQ(file_set_attr("DOC.TXT", attr_read_only | attr_archive), dos_ok);
    EXPECT_EQ(file_get_attr("doc.txt", &attr), dos_ok);
    EXPECT_EQ(attr, attr_read_only);
    EXPECT_EQ(file_open("doc.txt", access_write, &h), dos_access_denied);
    EXPECT_EQ(file_delete("doc.txt"), dos_access_denied);

    ASSERT_EQ(file_set_attr("doc.txt", attr_hidden | attr_system), dos_ok);
    EXPECT_EQ(file_get_attr("doc.txt", &attr), dos_ok);
    EXPECT_EQ(attr, 0);
    ASSERT_EQ(file_open("doc.txt", access_write, &h), dos_ok);
    file_close(h);

    EXPECT_EQ(file_set_attr("doc.txt", attr_directory), dos_access_denied);
    EXPECT_EQ(file_set_attr("doc.txt", attr_volume), dos_access_denied);
    EXPECT_EQ(file_set_attr("missing", 0), dos_file_not_found);
    EXPECT_EQ(file_delete("DOC.txt"), dos_ok);
    EXPECT_FALSE(d.has("doc.txt"));
}

TEST(HostFiles, CreateReadOnlyGivesAWritableHandleToAReadOnlyFile)
{
    HostTestDir d;
    uint16_t h = 0;
    ASSERT_EQ(file_create("frozen.txt", attr_read_only, &h), dos_ok);
    EXPECT_EQ(write_text(h, "written"), dos_ok);
    file_close(h);
    uint8_t attr = 0;
    EXPECT_EQ(file_get_attr("frozen.txt", &attr), dos_ok);
    EXPECT_EQ(attr, attr_read_only);
    EXPECT_EQ(d.get("frozen.txt"), "written");
}

} // namespace
