#include "viewer/tools/output_sink.h"
#include "platform/host.h"
#include "platform/printer.h"
#include "viewer/tools/status_questions.h"

OutputSink sink;

namespace {

void start(bool to_printer, uint16_t handle)
{
    sink.to_printer = to_printer;
    sink.handle = handle;
    sink.used = 0;
    sink.end = SinkEnd::open;
    sink.error = platform::dos_ok;
}

uint16_t send(const uint8_t* bytes, uint16_t count, uint16_t* done)
{
    if (sink.to_printer) return platform::printer_write(bytes, count, done);
    return platform::file_write(sink.handle, bytes, count, done);
}

// A stalled channel is waited for with the keyboard in view: Esc cancels.
void send_buffer()
{
    uint16_t sent = 0;
    while (sent < sink.used) {
        uint16_t done = 0;
        const uint16_t result = send(sink.buffer + sent, static_cast<uint16_t>(sink.used - sent), &done);
        sent = static_cast<uint16_t>(sent + done);
        if (result == platform::dos_not_ready) {
            if (esc_waiting()) {
                sink.end = SinkEnd::cancelled;
                return;
            }
        } else if (result != platform::dos_ok) {
            sink.end = SinkEnd::failed;
            sink.error = result;
            return;
        }
    }
}

} // namespace

void sink_start_file(uint16_t handle) { start(false, handle); }
void sink_start_printer() { start(true, 0); }

bool sink_flush()
{
    if (sink_open() && sink.used > 0) send_buffer();
    sink.used = 0;
    return sink_open();
}

void sink_put(uint8_t byte)
{
    if (sink.used == sizeof sink.buffer) sink_flush();
    if (!sink_open()) return;
    sink.buffer[sink.used++] = byte;
}

void sink_put_text(Text text)
{
    for (int i = 0; i < text.length(); ++i) sink_put(text[i]);
}
