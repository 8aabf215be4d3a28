// Files written whole on DOS: the bytes go to a new file of a free name
// ("WHOLE1.$$$" to "WHOLE9.$$$") in the named file's directory, and only
// when it is complete is the old file deleted and the new one renamed to
// its name, with the old one's attributes. DOS renames over no file, so the
// old name stands empty for the moment between the two calls (and should the
// rename fail, the text stays under the temporary name). One such file is
// open at a time.
#include "platform/dos/dos.h"
#include "platform/host.h"

namespace platform {

using namespace dos;

namespace {

constexpr uint16_t no_handle = 0;   // the standard input's, never a file's
constexpr uint8_t no_old_file = 0xFF;
constexpr int name_capacity = 128;
constexpr char temp_name[] = "WHOLE1.$$$";
constexpr int digit_at = 5;

struct WholeFile {
    uint16_t handle;
    uint8_t attr;   // the old file's attributes, or no_old_file
    char name[name_capacity];
    char temp[name_capacity + sizeof temp_name];
};
WholeFile whole;

// A new file of a free name in the directory of the file (up to the name's
// last "\", "/" or ":").
uint16_t create_temp(uint16_t* handle)
{
    int end = 0;
    for (int i = 0; whole.name[i] != 0; ++i) {
        whole.temp[i] = whole.name[i];
        if (whole.name[i] == '\\' || whole.name[i] == '/' || whole.name[i] == ':') end = i + 1;
    }
    for (unsigned i = 0; i < sizeof temp_name; ++i) whole.temp[end + i] = temp_name[i];
    uint16_t error = dos_file_exists;
    for (char digit = '1'; digit <= '9' && error == dos_file_exists; ++digit) {
        whole.temp[end + digit_at] = digit;
        DosRegs r = regs(0x5B00);
        r.dx = near(whole.temp);
        error = int21(r);
        *handle = r.ax;
    }
    return error;
}

uint16_t rename_temp()
{
    DosRegs r = regs(0x5600);
    r.dx = near(whole.temp);
    r.di = near(whole.name);
    return int21(r);
}

} // namespace

uint16_t file_create_whole(const char* name, uint16_t* handle)
{
    // A read-only file, a directory, a missing path: refused here.
    uint16_t error = file_open(name, access_write, handle);
    if (error == dos_ok) {
        if (file_is_device(*handle)) return dos_ok;   // written in place
        file_close(*handle);
    } else if (error != dos_file_not_found) {
        return error;
    }
    for (int i = 0; (whole.name[i] = name[i]) != 0; ++i)
        if (i == name_capacity - 1) return dos_path_not_found;
    whole.attr = no_old_file;
    file_get_attr(name, &whole.attr);
    error = create_temp(handle);
    if (error == dos_ok) whole.handle = *handle;
    return error;
}

uint16_t file_commit(uint16_t handle)
{
    if (handle != whole.handle) return file_close(handle);
    whole.handle = no_handle;
    uint16_t error = file_close(handle);
    if (error == dos_ok && whole.attr != no_old_file) error = file_delete(whole.name);
    if (error != dos_ok) {
        file_delete(whole.temp);
        return error;
    }
    // The old file is gone: should the rename fail, the new one keeps its
    // temporary name rather than being lost too.
    error = rename_temp();
    if (error != dos_ok) return error;
    if (whole.attr != no_old_file) file_set_attr(whole.name, whole.attr);
    return dos_ok;
}

uint16_t file_discard(uint16_t handle)
{
    const uint16_t error = file_close(handle);
    if (handle == whole.handle) {
        whole.handle = no_handle;
        file_delete(whole.temp);
    }
    return error;
}

} // namespace platform
