// The printer of LPT1 through the DOS printer device.
#include "platform/printer.h"
#include "platform/host.h"

namespace platform {

namespace {
uint16_t printer_handle;
}

uint16_t printer_open() { return file_open("LPT1", access_write, &printer_handle); }

// A write the device refused (DOS fails it through the critical-error
// handler) or cut short means the printer takes no bytes now: the caller
// waits with the keyboard in view and tries again.
uint16_t printer_write(const uint8_t* bytes, uint16_t count, uint16_t* done)
{
    const uint16_t error = file_write(printer_handle, bytes, count, done);
    return error == dos_ok ? uint16_t{dos_ok} : uint16_t{dos_not_ready};
}

uint16_t printer_close() { return file_close(printer_handle); }

} // namespace platform
