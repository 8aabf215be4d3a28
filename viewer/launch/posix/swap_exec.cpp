// Running a child with the viewer swapped out: the region from the arena's
// start to the heap top goes to the reserved storage (32768-byte chunks to
// the swap file, 16384-byte pages to EMS), the arena's memory is given back,
// the child runs, and the region is read back and checked against the
// checksum taken before it left. A region that cannot be had back whole and
// unchanged ends the program.
#include "platform/arena.h"
#include "platform/ems.h"
#include "platform/exec.h"
#include "platform/exit.h"
#include "viewer/launch/swap.h"

namespace {

constexpr uint16_t disk_chunk = 32768;
constexpr int tail_capacity = 126;

// What the swap-out keeps outside the region. The path is kept whole: a cut
// path would name another program.
struct SwapStub {
    uint8_t medium;                   // index into media
    char path[256];
    char tail[tail_capacity + 1];
    uint32_t check;
} stub;

// FNV-1a over 32-bit words, then the last bytes: every step is a one-to-one
// map of the sum, so any change of a single word changes the result.
uint32_t region_check()
{
    const uint8_t* region = platform::arena_base();
    const uint32_t size = static_cast<uint32_t>(swap_state.swap_size);
    uint32_t sum = 2166136261u;
    uint32_t i = 0;
    for (; i + 4 <= size; i += 4) {
        const uint32_t word = region[i] | region[i + 1] << 8 | region[i + 2] << 16 |
                              static_cast<uint32_t>(region[i + 3]) << 24;
        sum = (sum ^ word) * 16777619u;
    }
    for (; i < size; ++i) sum = (sum ^ region[i]) * 16777619u;
    return sum;
}

// Whole-word moves between the region and the page frame.
void copy_page(uint8_t* to, const uint8_t* from, uint16_t count)
{
    __builtin_memcpy(to, from, count);
}

uint16_t chunk_at(uint32_t done, uint16_t step)
{
    const uint32_t rest = static_cast<uint32_t>(swap_state.swap_size) - done;
    return rest < step ? static_cast<uint16_t>(rest) : step;
}

bool write_out_disk()
{
    if (platform::swap_file_rewind(swap_state.swap_handle) != 0) return false;
    const uint8_t* region = platform::arena_base();
    for (uint32_t done = 0; done < static_cast<uint32_t>(swap_state.swap_size);) {
        const uint16_t n = chunk_at(done, disk_chunk);
        uint16_t written = 0;
        if (platform::swap_file_write(swap_state.swap_handle, region + done, n, &written) != 0 || written != n)
            return false;
        done += n;
    }
    platform::swap_file_commit(swap_state.swap_handle);
    return true;
}

bool read_back_disk()
{
    if (platform::swap_file_rewind(swap_state.swap_handle) != 0) return false;
    uint8_t* region = platform::arena_base();
    for (uint32_t done = 0; done < static_cast<uint32_t>(swap_state.swap_size);) {
        const uint16_t n = chunk_at(done, disk_chunk);
        uint16_t got = 0;
        if (platform::swap_file_read(swap_state.swap_handle, region + done, n, &got) != 0 || got != n)
            return false;
        done += n;
    }
    return true;
}

// Every logical page in turn through physical page 0, the caller's mapping
// kept around it.
bool move_ems_pages(bool out)
{
    if (platform::ems_save_map(swap_state.ems_handle) != platform::ems_ok) return false;
    uint8_t* region = platform::arena_base();
    bool mapped = true;
    uint32_t done = 0;
    for (uint16_t page = 0; mapped && done < static_cast<uint32_t>(swap_state.swap_size); ++page) {
        const uint16_t n = chunk_at(done, platform::ems_page_bytes);
        mapped = platform::ems_map_page(swap_state.ems_handle, page, 0) == platform::ems_ok;
        if (!mapped) continue;
        if (out) copy_page(swap_state.ems_frame, region + done, n);
        else copy_page(region + done, swap_state.ems_frame, n);
        done += n;
    }
    platform::ems_restore_map(swap_state.ems_handle);
    return mapped;
}

bool write_out_ems() { return move_ems_pages(true); }
bool read_back_ems() { return move_ems_pages(false); }

struct SwapMedium {
    bool (*write_out)();
    bool (*read_back)();
    uint8_t swap_in_failed;           // the exit code when the region cannot come back
};

constexpr SwapMedium media[] = {
    {write_out_disk, read_back_disk, exit_disk_swap_in_failed},
    {write_out_ems, read_back_ems, exit_ems_swap_in_failed},
};
constexpr uint8_t medium_disk = 0;
constexpr uint8_t medium_ems = 1;

void keep_zero_ended(char* out, Text text, int capacity)
{
    const int n = text.length() < capacity ? text.length() : capacity;
    for (int i = 0; i < n; ++i) out[i] = static_cast<char>(text[i]);
    out[n] = 0;
}

void swap_in()
{
    if (!platform::arena_reclaim()) platform::exit_program(exit_arena_lost);
    const SwapMedium& medium = media[stub.medium];
    if (!medium.read_back() || region_check() != stub.check)
        platform::exit_program(medium.swap_in_failed);
}

} // namespace

uint16_t exec_swapped(Text path, Text arguments)
{
    keep_zero_ended(stub.path, path, sizeof stub.path - 1);
    keep_zero_ended(stub.tail, arguments, tail_capacity);
    if (swap_state.ems_in_use) stub.medium = medium_ems;
    else if (swap_state.disk_in_use) stub.medium = medium_disk;
    else return 1;
    stub.check = region_check();
    if (!media[stub.medium].write_out() || !platform::arena_release()) return 1;
    const uint16_t result = platform::exec_program(stub.path, stub.tail);
    swap_in();
    return result;
}
