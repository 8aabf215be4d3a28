// The viewer's working memory arena and the swap file that can hold it.
// The arena keeps the program's fixed blocks (the book image working copy) at
// its bottom and the window heap above them. A swap saves the bytes from
// arena_base() up to heap_top(), gives the memory back while a child runs and
// takes it again afterwards.
#pragma once
#include <cstdint>
#include "common/pstring.h"

namespace platform {

constexpr uint32_t arena_capacity = 1048576;

// A block below the heap that lasts for the rest of the run; only while no
// heap block is in use. nullptr when there is no room.
void* arena_claim(uint32_t size);
uint8_t* arena_base();            // the first byte a swap saves
uint8_t* heap_top();              // the first byte above the used heap

// Gives every page of the arena back to the system; true when it did, and
// then the content is gone and must not be touched until arena_reclaim.
// false leaves the arena as it was.
bool arena_release();
// Makes the arena usable again, every byte zero. false: it cannot be had back.
bool arena_reclaim();

// Where the program itself, above a small resident stub, is what a swap
// saves (DOS: the stub lies below the symbol _swap_boundary in the code),
// arena_base() and heap_top() are the two ends of that region, as addresses
// relative to the data segment, used only for their difference (never read
// through), and ems_page_frame() is the frame's address in the same form.
// run_swapped_out then does the whole swap in the stub: the region to the
// reserved medium, the program's memory shrunk to the stub, the child run
// with the arguments (cut to 126 characters) as its command tail, the memory
// grown back, the region read in and checked. Results as exec_program, or 1
// when the swap-out or the shrink failed and nothing was given up. When the
// region cannot be had back the program ends at once, without its exit
// steps: 255 (the memory cannot be grown back), 254 (the swap file), 253
// (expanded memory).
enum SwapMedium : uint8_t { swap_medium_disk = 0, swap_medium_ems = 1 };
uint16_t run_swapped_out(uint8_t medium, uint32_t size, uint16_t handle, const uint8_t* ems_frame,
                         Text path, Text arguments);

// The swap file. Its directory is the user's temporary directory, the place
// DOS gives the root of the hard disk. Names are zero-ended; results are DOS
// error codes (platform/host.h).
uint16_t swap_root(char* buffer, uint16_t capacity);   // ends with the separator

enum SwapFileState : uint8_t {
    swap_file_absent = 0,
    swap_file_stale = 1,    // our own leftover: no running program holds it
    swap_file_held = 2,     // a running program's, or not ours to touch
};
SwapFileState swap_file_state(const char* name);
void swap_file_remove(const char* name);     // only when it is stale
int32_t swap_disk_free(const char* name);    // bytes free where name lies; -1: no such place

// Creates the file new (never an existing one), private to the user and
// held by this program until swap_file_discard. DOS creates it hidden and
// system; the choice of its name has ruled out an existing file.
uint16_t swap_file_create(const char* name, uint16_t* handle);
uint16_t swap_file_rewind(uint16_t handle);
uint16_t swap_file_write(uint16_t handle, const void* buffer, uint16_t count, uint16_t* done);
uint16_t swap_file_read(uint16_t handle, void* buffer, uint16_t count, uint16_t* done);
uint16_t swap_file_commit(uint16_t handle);   // the written data kept (as DOS commits a file)
// Closes the file and deletes it, unless the name has come to stand for
// another file meanwhile.
void swap_file_discard(uint16_t handle, const char* name);

} // namespace platform
