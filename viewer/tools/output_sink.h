// The buffered byte sink that export and printing write through: bytes
// collect in a buffer that goes out when full or when flushed. A write that
// fails ends the sink; a channel that stalls is tried again for as long as
// the reader does not press Esc, which ends the sink as cancelled. Once
// ended, the sink takes no more bytes.
#pragma once
#include <cstdint>
#include "common/pstring.h"

enum class SinkEnd : uint8_t { open, failed, cancelled };

struct OutputSink {
    bool to_printer;     // the printer channel, else the file of handle
    uint16_t handle;
    uint16_t used;       // never more than the buffer holds
    SinkEnd end;
    uint16_t error;      // the DOS code of the write that failed
    uint8_t buffer[1024];
};
extern OutputSink sink;   // one output at a time: an export or a printout

void sink_start_file(uint16_t handle);
void sink_start_printer();
void sink_put(uint8_t byte);
void sink_put_text(Text text);
// Sends what the buffer holds; the buffer is empty afterwards whatever
// happened. False once the sink has ended.
bool sink_flush();
inline bool sink_open() { return sink.end == SinkEnd::open; }
