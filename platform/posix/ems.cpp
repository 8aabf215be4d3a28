// Expanded memory from anonymous shared memory: every handle is a memory
// file of its pages, and mapping a page puts 16384 bytes of that file into
// the page frame. The pages live outside the process's own memory until they
// are mapped. The page budget comes from BOOKVIEW_EMS_PAGES (0 = no expanded
// memory); without it there is room for the whole arena.
#include <sys/mman.h>
#include <unistd.h>
#include <cstdlib>
#include "platform/arena.h"
#include "platform/ems.h"
#include "platform/posix/ems_parts.h"

namespace platform {

Ems ems;

namespace {

constexpr uint16_t default_budget = (arena_capacity + ems_page_bytes - 1) / ems_page_bytes;
constexpr uint16_t largest_budget = 2048;   // 32 MB, the most the driver interface counts

uint16_t budget_from_environment()
{
    const char* text = std::getenv("BOOKVIEW_EMS_PAGES");
    if (text == nullptr || *text == 0) return default_budget;
    char* end = nullptr;
    const unsigned long pages = std::strtoul(text, &end, 10);
    if (*end != 0) return default_budget;
    return static_cast<uint16_t>(pages < largest_budget ? pages : largest_budget);
}

Ems& state()
{
    if (!ems.started) {
        ems.started = true;
        ems.budget = budget_from_environment();
        for (EmsHandle& h : ems.handles) h.fd = -1;
    }
    return ems;
}

bool valid_handle(uint16_t handle)
{
    return handle >= 1 && handle < ems_max_handles && state().handles[handle].fd >= 0;
}

uint8_t* physical_page(uint8_t physical) { return ems.frame + physical * uint32_t{ems_page_bytes}; }

// Shows a logical page, or nothing, in a physical page of the frame.
uint8_t show(uint8_t physical, Mapping m)
{
    void* p = m.handle == 0
        ? mmap(physical_page(physical), ems_page_bytes, PROT_NONE,
               MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0)
        : mmap(physical_page(physical), ems_page_bytes, PROT_READ | PROT_WRITE,
               MAP_SHARED | MAP_FIXED, ems.handles[m.handle].fd,
               static_cast<off_t>(m.logical) * ems_page_bytes);
    if (p == MAP_FAILED) return ems_failure;
    ems.shown[physical] = m;
    return ems_ok;
}

uint16_t free_handle_slot()
{
    for (uint16_t h = 1; h < ems_max_handles; ++h)
        if (ems.handles[h].fd < 0) return h;
    return 0;
}

} // namespace

bool ems_present() { return state().budget > 0; }

uint16_t ems_free_pages() { return static_cast<uint16_t>(state().budget - ems.used); }

uint8_t ems_allocate(uint16_t pages, uint16_t* handle)
{
    if (!ems_present()) return ems_failure;
    if (pages == 0) return ems_zero_pages;
    if (pages > ems.budget) return ems_too_few_pages;
    if (pages > ems_free_pages()) return ems_too_few_free;
    const uint16_t h = free_handle_slot();
    if (h == 0) return ems_no_handles;
    const int fd = memfd_create("bookview-ems", MFD_CLOEXEC);
    if (fd < 0) return ems_failure;
    if (ftruncate(fd, static_cast<off_t>(pages) * ems_page_bytes) != 0) {
        close(fd);
        return ems_failure;
    }
    ems.handles[h] = {fd, pages, false, {}};
    ems.used = static_cast<uint16_t>(ems.used + pages);
    *handle = h;
    return ems_ok;
}

uint8_t* ems_page_frame()
{
    if (!ems_present()) return nullptr;
    if (ems.frame == nullptr) {
        void* p = mmap(nullptr, ems_frame_pages * uint32_t{ems_page_bytes}, PROT_NONE,
                       MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p != MAP_FAILED) ems.frame = static_cast<uint8_t*>(p);
    }
    return ems.frame;
}

uint8_t ems_map_page(uint16_t handle, uint16_t logical, uint8_t physical)
{
    if (!valid_handle(handle)) return ems_bad_handle;
    if (physical >= ems_frame_pages) return ems_bad_physical_page;
    if (logical != ems_unmap && logical >= ems.handles[handle].pages) return ems_bad_logical_page;
    if (ems_page_frame() == nullptr) return ems_failure;
    return show(physical, logical == ems_unmap ? Mapping{0, 0} : Mapping{handle, logical});
}

uint8_t ems_save_map(uint16_t handle)
{
    if (!valid_handle(handle)) return ems_bad_handle;
    EmsHandle& h = ems.handles[handle];
    if (h.map_saved) return ems_map_already_saved;
    for (uint8_t p = 0; p < ems_frame_pages; ++p) h.saved[p] = ems.shown[p];
    h.map_saved = true;
    return ems_ok;
}

// A saved page of a handle freed since then comes back empty.
uint8_t ems_restore_map(uint16_t handle)
{
    if (!valid_handle(handle)) return ems_bad_handle;
    EmsHandle& h = ems.handles[handle];
    if (!h.map_saved) return ems_no_saved_map;
    h.map_saved = false;
    if (ems.frame == nullptr) return ems_ok;
    uint8_t status = ems_ok;
    for (uint8_t p = 0; p < ems_frame_pages; ++p) {
        const Mapping m = valid_handle(h.saved[p].handle) ? h.saved[p] : Mapping{0, 0};
        const uint8_t s = show(p, m);
        if (status == ems_ok) status = s;
    }
    return status;
}

uint8_t ems_free(uint16_t handle)
{
    if (!valid_handle(handle)) return ems_bad_handle;
    for (uint8_t p = 0; p < ems_frame_pages; ++p)
        if (ems.shown[p].handle == handle) show(p, Mapping{0, 0});
    EmsHandle& h = ems.handles[handle];
    close(h.fd);
    ems.used = static_cast<uint16_t>(ems.used - h.pages);
    h = {-1, 0, false, {}};
    return ems_ok;
}

} // namespace platform
