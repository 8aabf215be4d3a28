// What DOS calls its error codes, for a message that names the reason of a
// failure: the DOS target's only words for it, and the POSIX target's for a
// failure that left no error number.
#pragma once
#include <cstdint>
#include "platform/host.h"

namespace platform {

inline const char* dos_error_name(uint16_t code)
{
    struct CodeName {
        uint16_t code;
        const char* name;
    };
    static constexpr CodeName names[] = {
        {dos_invalid_function, "Invalid function"}, {dos_file_not_found, "File not found"},
        {dos_path_not_found, "Path not found"},     {dos_too_many_open, "Too many open files"},
        {dos_access_denied, "Access denied"},       {dos_invalid_handle, "Invalid handle"},
        {dos_no_memory, "Not enough memory"},       {dos_bad_format, "Invalid format"},
        {dos_invalid_access, "Invalid access"},     {dos_no_more_files, "No more files"},
        {dos_write_protected, "Write protected"},   {dos_not_ready, "Not ready"},
        {dos_write_fault, "Write fault"},           {dos_read_fault, "Read fault"},
        {dos_general_failure, "General failure"},
        {dos_disk_full, "Disk full"},               {dos_file_exists, "File exists"},
    };
    if (code == dos_ok) return "";
    for (const CodeName& c : names)
        if (c.code == code) return c.name;
    return "Failed";
}

} // namespace platform
