// DOS services the engine uses: files, directory search, current directory,
// disk space, environment, own program path, standard output.
// Names are zero-ended; results are DOS error codes (0 = success).
#pragma once
#include <cstdint>

namespace platform {

enum DosError : uint16_t {
    dos_ok = 0,
    dos_invalid_function = 1,
    dos_file_not_found = 2,
    dos_path_not_found = 3,
    dos_too_many_open = 4,
    dos_access_denied = 5,
    dos_invalid_handle = 6,
    dos_no_memory = 8,
    dos_bad_format = 11,
    dos_invalid_access = 12,
    dos_no_more_files = 18,
    dos_write_protected = 19,
    dos_not_ready = 21,   // a device or pipe takes no bytes now: try again later
    dos_write_fault = 29,
    dos_read_fault = 30,
    dos_general_failure = 31,
    dos_disk_full = 39,   // reported by a write that stored fewer bytes
    dos_file_exists = 80,
};

// The system's words for why an operation failed with this code, for the
// user ("Permission denied"): those of the last failure when it gave this
// code, else the code's own name ("Access denied"); empty for dos_ok.
const char* error_reason(uint16_t code);

enum FileAccess : uint8_t { access_read = 0, access_write = 1, access_read_write = 2 };
enum SeekFrom : uint8_t { seek_start = 0, seek_current = 1, seek_end = 2 };

enum FileAttr : uint8_t {
    attr_read_only = 0x01,
    attr_hidden = 0x02,
    attr_system = 0x04,
    attr_volume = 0x08,
    attr_directory = 0x10,
    attr_archive = 0x20,
};

uint16_t file_open(const char* name, uint8_t access, uint16_t* handle);
uint16_t file_create(const char* name, uint8_t attr, uint16_t* handle);  // create or empty
uint16_t file_read(uint16_t handle, void* buffer, uint16_t count, uint16_t* done);
// A write of count 0 cuts the file at the current position, as on DOS. A
// device or pipe that takes no more bytes for a short while gives
// dos_not_ready, with *done the bytes that went: the caller can look at the
// keyboard and try again, so a stalled reader never holds the program.
uint16_t file_write(uint16_t handle, const void* buffer, uint16_t count, uint16_t* done);
uint16_t file_seek(uint16_t handle, int32_t offset, uint8_t from, uint32_t* position);
uint16_t file_close(uint16_t handle);
// A file written whole before it takes its name: the bytes go to a new file
// beside the named one, which stays as it was until file_commit puts the new
// file in its place (with the old file's mode; through a link, the file
// linked to is replaced, not the link). file_discard drops the new file
// instead. A name for a device or pipe is written in place. On any other
// handle both are file_close.
uint16_t file_create_whole(const char* name, uint16_t* handle);
uint16_t file_commit(uint16_t handle);
uint16_t file_discard(uint16_t handle);
// A device (or pipe) rather than a disk file: IOCTL device information, bit 7.
bool file_is_device(uint16_t handle);
uint16_t file_delete(const char* name);
// Only the tests call the two attribute operations and disk_free so far;
// they stay for the DOS target, whose swap file is marked hidden and system,
// and for the swap-file choice, which weighs the free space of a drive.
uint16_t file_get_attr(const char* name, uint8_t* attr);
uint16_t file_set_attr(const char* name, uint8_t attr);

// Directory search with DOS wildcards ("*" and "?", case ignored) in the last
// part of the mask. attr as DOS: hidden, system and directory entries are
// found only when asked for. find_close releases the search (a no-op on DOS).
struct FindData {
    uint8_t attr;
    uint32_t size;
    char name[256];
    int32_t search;   // platform's own search slot
};
uint16_t find_first(const char* mask, uint8_t attr, FindData* found);
uint16_t find_next(FindData* found);
void find_close(FindData* found);

// A file name as the user typed it, made into the name the file functions
// take: on POSIX a leading "~/" stands for the home folder; DOS takes it as
// typed. False when the result and its ending zero do not fit capacity.
bool typed_file_name(const char* typed, char* name, uint16_t capacity);

uint16_t current_dir(char* buffer, uint16_t capacity);     // full path, no trailing separator
uint32_t disk_free(uint8_t drive);                         // bytes free; drive 0 = current (see above)
const char* get_env(const char* name);                     // exact name; nullptr when unset
const char* get_env_nocase(const char* name);              // first match ignoring case
uint16_t own_program_path(char* buffer, uint16_t capacity);  // the executable file, links resolved
// The path the program was started by, links not resolved: command_name
// when it names a folder, else the first PATH entry holding such a program,
// else own_program_path's.
uint16_t invoked_program_path(const char* command_name, char* buffer, uint16_t capacity);

// The separators of paths and of path lists (PATH): the target's own.
#ifdef BOOKVIEW_DOS
constexpr char path_separator = '\\';
constexpr char path_list_separator = ';';
#else
constexpr char path_separator = '/';
constexpr char path_list_separator = ':';
#endif

// The command line: param_str(0) is the program's own path.
void set_arguments(int count, const char* const* values);   // by main and tests
int param_count();
const char* param_str(int index);

void write_stdout(const uint8_t* text, uint16_t count);
void write_stderr(const uint8_t* text, uint16_t count);

} // namespace platform
