// Working memory on DOS: the window heap lives in the data segment; the
// swap-out (arena release, swap file, expanded memory) is not built for DOS
// yet, so every part of it reports that it is not there.
#include "platform/arena.h"
#include "platform/ems.h"
#include "platform/host.h"
#include "platform/host/arena_parts.h"

namespace platform {

namespace {
constexpr uint32_t window_heap_bytes = 6144;
uint8_t window_heap[window_heap_bytes];
} // namespace

uint8_t* arena_region() { return window_heap; }
uint32_t arena_claimed() { return 0; }
uint32_t arena_room() { return window_heap_bytes; }
void* arena_claim(uint32_t) { return nullptr; }
uint8_t* arena_base() { return window_heap; }
bool arena_release() { return false; }
bool arena_reclaim() { return true; }

uint16_t swap_root(char*, uint16_t) { return dos_invalid_function; }
SwapFileState swap_file_state(const char*) { return swap_file_absent; }
void swap_file_remove(const char*) {}
int32_t swap_disk_free(const char*) { return -1; }
uint16_t swap_file_create(const char*, uint16_t*) { return dos_invalid_function; }
uint16_t swap_file_rewind(uint16_t) { return dos_invalid_function; }
uint16_t swap_file_write(uint16_t, const void*, uint16_t, uint16_t* done) { *done = 0; return dos_invalid_function; }
uint16_t swap_file_read(uint16_t, void*, uint16_t, uint16_t* done) { *done = 0; return dos_invalid_function; }
uint16_t swap_file_commit(uint16_t) { return dos_invalid_function; }
void swap_file_discard(uint16_t, const char*) {}

bool ems_present() { return false; }
uint16_t ems_free_pages() { return 0; }
uint8_t ems_allocate(uint16_t, uint16_t*) { return ems_failure; }
uint8_t* ems_page_frame() { return nullptr; }
uint8_t ems_map_page(uint16_t, uint16_t, uint8_t) { return ems_failure; }
uint8_t ems_save_map(uint16_t) { return ems_failure; }
uint8_t ems_restore_map(uint16_t) { return ems_failure; }
uint8_t ems_free(uint16_t) { return ems_failure; }

} // namespace platform
