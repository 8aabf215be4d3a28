// The buffered sink of export and printing: bytes arrive in order across
// many buffers, and once a write fails the sink takes no more, its buffer
// never overrun.
#include <gtest/gtest.h>
#include <string>
#include "platform/host.h"
#include "platform/script/script.h"
#include "tests/platform/host_test_dir.h"
#include "viewer/tools/output_sink.h"

namespace {

TEST(OutputSink, BytesArriveInOrderOrTheSinkEndsAtTheFirstFailedWrite)
{
    HostTestDir d;
    script::reset(script::vga());
    struct Case {
        const char* path;
        SinkEnd end;
    } cases[] = {{"out.txt", SinkEnd::open}, {"/dev/full", SinkEnd::failed}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        uint16_t handle = 0;
        ASSERT_EQ(platform::file_create(c.path, 0, &handle), platform::dos_ok);
        sink_start_file(handle);
        std::string sent;
        for (int i = 0; i < 5000; ++i) {
            sent.push_back(static_cast<char>('a' + i % 26));
            sink_put(static_cast<uint8_t>(sent.back()));
            ASSERT_LE(sink.used, sizeof sink.buffer);
        }
        EXPECT_EQ(sink_flush(), c.end == SinkEnd::open);
        EXPECT_EQ(sink.end, c.end);
        EXPECT_EQ(sink.used, 0);
        platform::file_close(handle);
        if (c.end == SinkEnd::open) {
            EXPECT_EQ(d.get(c.path), sent);
        }
    }
}

} // namespace
