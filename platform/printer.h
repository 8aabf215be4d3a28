// The printer of the first parallel port ("LPT1") as a byte channel: opened
// for one printout, written, closed. Its readiness is the BIOS printer status
// (bios_printer_status in platform/pc.h). Results are DOS error codes.
#pragma once
#include <cstdint>

namespace platform {

uint16_t printer_open();
// Every byte is stored, or the write reports an error, or dos_not_ready
// when the printer takes no more bytes for a short while (*done says how
// many went): the caller looks at the keyboard and tries again.
uint16_t printer_write(const uint8_t* bytes, uint16_t count, uint16_t* done);
uint16_t printer_close();

} // namespace platform
