// Files written whole: the new file has no name while it is written (or a
// temporary one beside its place, on a file system without unnamed files)
// and is renamed over the old one only when complete, so the old file, and
// every other name it has, stays as it was until then.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>
#include "platform/host.h"
#include "platform/posix/entries.h"
#include "platform/posix/errors.h"
#include "platform/posix/handles.h"
#include "platform/whole_file/whole_file.h"

namespace platform {

using posix::dos_error;

namespace {

struct WholeFile {
    uint16_t handle;
    std::string place;       // the name it takes
    std::string temp_name;   // empty while it has none
};
std::vector<WholeFile> whole_files;

WholeFile* whole_file_of(uint16_t handle)
{
    for (WholeFile& f : whole_files)
        if (f.handle == handle) return &f;
    return nullptr;
}

void forget(uint16_t handle)
{
    std::erase_if(whole_files, [handle](const WholeFile& f) { return f.handle == handle; });
}

mode_t new_file_mode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// A new file beside the named one, with the mode that one has or a new
// file gets.
uint16_t create_beside(const posix::ResolvedName& name, const struct stat* replaced, uint16_t* handle)
{
    const std::string place = whole_file::place_of(name.path);
    std::string temp_name;
    int fd = whole_file::open_unnamed(place);
    if (fd < 0) {
        temp_name = place + ".XXXXXX";
        fd = mkostemp(temp_name.data(), O_CLOEXEC);
        if (fd < 0) return posix::lookup_error(name, errno);
    }
    const mode_t mode = replaced != nullptr ? replaced->st_mode & 07777 : new_file_mode();
    if (fchmod(fd, mode) != 0) {
        const uint16_t error = dos_error(errno);
        close(fd);
        if (!temp_name.empty()) unlink(temp_name.c_str());
        return error;
    }
    const uint16_t added = posix::add_handle(fd, handle);
    if (added != dos_ok) {
        if (!temp_name.empty()) unlink(temp_name.c_str());
        return added;
    }
    whole_files.push_back({*handle, place, temp_name});
    return dos_ok;
}

// The complete file takes its place's name.
uint16_t put_in_place(WholeFile& f)
{
    const int fd = posix::descriptor_of(f.handle);
    if (fsync(fd) != 0) return dos_error(errno);
    if (f.temp_name.empty() && !whole_file::name_unnamed(fd, f.place, f.temp_name)) {
        f.temp_name.clear();
        return dos_error(errno);
    }
    if (rename(f.temp_name.c_str(), f.place.c_str()) != 0) return dos_error(errno);
    f.temp_name.clear();
    return dos_ok;
}

} // namespace

uint16_t file_create_whole(const char* name, uint16_t* handle)
{
    const posix::ResolvedName resolved = posix::resolve_name(name);
    struct stat st;
    if (stat(resolved.path.c_str(), &st) != 0) {
        if (errno != ENOENT) return posix::lookup_error(resolved, errno);
        return create_beside(resolved, nullptr, handle);
    }
    if (S_ISDIR(st.st_mode)) return posix::noted_error(EISDIR, dos_access_denied);
    if (!S_ISREG(st.st_mode)) return file_create(name, 0, handle);
    if (posix::read_only(st)) return dos_access_denied;
    const uint16_t created = create_beside(resolved, &st, handle);
    // A folder that takes no new name may still let its file be written
    // over in place; the file is then not whole until the end.
    if (created == dos_access_denied) return file_create(name, 0, handle);
    return created;
}

uint16_t file_commit(uint16_t handle)
{
    WholeFile* f = whole_file_of(handle);
    if (f == nullptr) return file_close(handle);
    const uint16_t placed = put_in_place(*f);
    if (placed != dos_ok) {
        file_discard(handle);
        return placed;
    }
    forget(handle);
    return file_close(handle);
}

uint16_t file_discard(uint16_t handle)
{
    WholeFile* f = whole_file_of(handle);
    if (f != nullptr && !f->temp_name.empty()) unlink(f->temp_name.c_str());
    forget(handle);
    return file_close(handle);
}

} // namespace platform
