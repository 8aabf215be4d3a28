// Files, directory search, the current directory, disk space and the
// standard streams through DOS (int 21h).
#include "platform/dos/dos.h"
#include "platform/error_names.h"
#include "platform/host.h"
#include "platform/pc.h"

namespace platform {

using namespace dos;

const char* error_reason(uint16_t code) { return dos_error_name(code); }

namespace {

uint16_t with_name(uint16_t ax, const char* name, DosRegs& r)
{
    r = regs(ax);
    r.dx = near(name);
    return int21(r);
}

Dta dta;

// A search's DOS state lives in the tail of its FindData's name, which a DOS
// name (at most 12 characters) never reaches, so that searches may overlap.
constexpr int state_at = sizeof(FindData::name) - sizeof(Dta::state);

void use_dta()
{
    DosRegs r = regs(0x1A00);
    r.dx = near(&dta);
    int21(r);
}

uint16_t take_found(uint16_t error, FindData* found)
{
    if (error != dos_ok) return error;
    found->attr = dta.attr;
    found->size = dta.size;
    int i = 0;
    for (; i < 12 && dta.name[i] != 0; ++i) found->name[i] = dta.name[i];
    found->name[i] = 0;
    for (unsigned k = 0; k < sizeof dta.state; ++k) found->name[state_at + k] = static_cast<char>(dta.state[k]);
    return dos_ok;
}

void write_handle(uint16_t handle, const uint8_t* text, uint16_t count)
{
    uint16_t done;
    file_write(handle, text, count, &done);
}

// A text for the console: every line feed goes out as CR LF.
void write_text(uint16_t handle, const uint8_t* text, uint16_t count)
{
    static const uint8_t crlf[2] = {13, 10};
    uint16_t from = 0;
    for (uint16_t i = 0; i < count; ++i) {
        if (text[i] != 10 || (i > 0 && text[i - 1] == 13)) continue;
        write_handle(handle, text + from, static_cast<uint16_t>(i - from));
        write_handle(handle, crlf, 2);
        from = static_cast<uint16_t>(i + 1);
    }
    write_handle(handle, text + from, static_cast<uint16_t>(count - from));
}

} // namespace

uint16_t file_open(const char* name, uint8_t access, uint16_t* handle)
{
    DosRegs r;
    const uint16_t error = with_name(static_cast<uint16_t>(0x3D00 | access), name, r);
    if (error == dos_ok) *handle = r.ax;
    return error;
}

uint16_t file_create(const char* name, uint8_t attr, uint16_t* handle)
{
    DosRegs r = regs(0x3C00);
    r.cx = attr;
    r.dx = near(name);
    const uint16_t error = int21(r);
    if (error == dos_ok) *handle = r.ax;
    return error;
}

uint16_t file_read(uint16_t handle, void* buffer, uint16_t count, uint16_t* done)
{
    DosRegs r = regs(0x3F00);
    r.bx = handle;
    r.cx = count;
    r.dx = near(buffer);
    const uint16_t error = int21(r);
    *done = error == dos_ok ? r.ax : 0;
    return error;
}

uint16_t file_write(uint16_t handle, const void* buffer, uint16_t count, uint16_t* done)
{
    DosRegs r = regs(0x4000);
    r.bx = handle;
    r.cx = count;
    r.dx = near(buffer);
    const uint16_t error = int21(r);
    *done = error == dos_ok ? r.ax : 0;
    if (error == dos_ok && *done < count) return dos_disk_full;
    return error;
}

uint16_t file_seek(uint16_t handle, int32_t offset, uint8_t from, uint32_t* position)
{
    DosRegs r = regs(static_cast<uint16_t>(0x4200 | from));
    r.bx = handle;
    r.cx = static_cast<uint16_t>(static_cast<uint32_t>(offset) >> 16);
    r.dx = static_cast<uint16_t>(offset);
    const uint16_t error = int21(r);
    if (error == dos_ok && position != nullptr) *position = uint32_t{r.dx} << 16 | r.ax;
    return error;
}

uint16_t file_close(uint16_t handle)
{
    DosRegs r = regs(0x3E00);
    r.bx = handle;
    return int21(r);
}

bool file_is_device(uint16_t handle)
{
    DosRegs r = regs(0x4400);
    r.bx = handle;
    return int21(r) == dos_ok && (r.dx & 0x80) != 0;
}

bool typed_file_name(const char* typed, char* name, uint16_t capacity)
{
    uint16_t n = 0;
    while (typed[n] != 0) ++n;
    if (n + 1 > capacity) return false;
    for (uint16_t i = 0; i <= n; ++i) name[i] = typed[i];
    return true;
}

uint16_t file_delete(const char* name)
{
    DosRegs r;
    return with_name(0x4100, name, r);
}

uint16_t file_get_attr(const char* name, uint8_t* attr)
{
    DosRegs r;
    const uint16_t error = with_name(0x4300, name, r);
    if (error == dos_ok) *attr = lo(r.cx);
    return error;
}

uint16_t file_set_attr(const char* name, uint8_t attr)
{
    DosRegs r = regs(0x4301);
    r.cx = attr;
    r.dx = near(name);
    return int21(r);
}

uint16_t find_first(const char* mask, uint8_t attr, FindData* found)
{
    use_dta();
    DosRegs r = regs(0x4E00);
    r.cx = attr;
    r.dx = near(mask);
    return take_found(int21(r), found);
}

uint16_t find_next(FindData* found)
{
    use_dta();
    for (unsigned k = 0; k < sizeof dta.state; ++k) dta.state[k] = static_cast<uint8_t>(found->name[state_at + k]);
    DosRegs r = regs(0x4F00);
    return take_found(int21(r), found);
}

void find_close(FindData*) {}

uint16_t current_dir(char* buffer, uint16_t capacity)
{
    char dir[64];
    DosRegs r = regs(0x1900);
    int21(r);
    const char drive = static_cast<char>('A' + lo(r.ax));
    r = regs(0x4700);
    r.si = near(dir);
    const uint16_t error = int21(r);
    if (error != dos_ok) return error;
    uint16_t n = 0;
    const auto put = [&](char ch) { if (n + 1 < capacity) buffer[n++] = ch; };
    put(drive);
    put(':');
    put('\\');
    for (const char* p = dir; *p != 0; ++p) put(*p);
    if (capacity > 0) buffer[n] = 0;
    return dos_ok;
}

uint32_t disk_free(uint8_t drive)
{
    DosRegs r = regs(0x3600);
    r.dx = drive;
    call(0x21, r);
    if (r.ax == 0xFFFF) return 0;
    return uint32_t{r.ax} * r.cx * r.bx;
}

void write_stdout(const uint8_t* text, uint16_t count) { write_text(1, text, count); }
void write_stderr(const uint8_t* text, uint16_t count) { write_text(2, text, count); }

} // namespace platform
