// The printer of LPT1 through the DOS printer device.
#include "platform/printer.h"
#include "platform/host.h"

namespace platform {

namespace {
uint16_t printer_handle;
}

uint16_t printer_open() { return file_open("LPT1", access_write, &printer_handle); }

uint16_t printer_write(const uint8_t* bytes, uint16_t count, uint16_t* done)
{
    const uint16_t error = file_write(printer_handle, bytes, count, done);
    return error == dos_disk_full ? uint16_t{dos_write_fault} : error;
}

uint16_t printer_close() { return file_close(printer_handle); }

} // namespace platform
