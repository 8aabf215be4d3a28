// Starting a child program on DOS, resident or swapped out: both go through
// the resident stub (swap.asm), which builds the command tail's file control
// blocks, runs DOS EXEC with the program's environment and, for a swapped
// run, moves everything above the stub out and back. The vectors the program
// took over are handed back around the child, so Ctrl+Break and critical
// errors while it runs are its own.
#include "platform/arena.h"
#include "platform/dos/book_blocks.h"
#include "platform/dos/dos.h"
#include "platform/dos/start.h"
#include "platform/exec.h"
#include "platform/host.h"

namespace {

constexpr int path_capacity = 79;
constexpr int tail_capacity = 126;

struct DosRun {
    uint8_t medium;
    uint8_t unused;
    uint32_t size;
    uint16_t handle;
    uint16_t frame;
    uint16_t psp;
    char path[path_capacity + 1];
    uint8_t tail[tail_capacity + 2];   // length, text, carriage return
} __attribute__((packed));

DosRun run;

} // namespace

extern "C" {
uint16_t dos_run(DosRun* run);        // resident
uint16_t dos_swap_run(DosRun* run);   // swapped out
}

namespace platform {

using namespace dos;

namespace {

// A path that does not fit is refused, not cut: a cut path would name
// another program. The arguments are cut to the tail's 126 characters.
uint16_t run_child(uint16_t (*start)(DosRun*), Text path, Text arguments)
{
    if (path.length() > path_capacity) return dos_path_not_found;
    for (int i = 0; i < path.length(); ++i) run.path[i] = static_cast<char>(path[i]);
    run.path[path.length()] = 0;
    const uint8_t length = static_cast<uint8_t>(arguments.length() < tail_capacity ? arguments.length() : tail_capacity);
    for (int i = 0; i < length; ++i) run.tail[i + 1] = arguments[i];
    run.tail[0] = length;
    run.tail[length + 1] = 13;
    run.psp = psp();
    hand_back_vectors();
    const uint16_t result = start(&run);
    take_vectors();
    return result;
}

// A zero-ended string as a text, cut to 255 characters: a path that long is
// refused all the same.
Text text_of(const char* s)
{
    uint8_t n = 0;
    while (s[n] != 0 && n < 255) ++n;
    return Text(reinterpret_cast<const uint8_t*>(s), n);
}

} // namespace

uint16_t exec_program(const char* path, const char* arguments)
{
    return run_child(dos_run, text_of(path), text_of(arguments));
}

uint16_t run_swapped_out(uint8_t medium, uint32_t size, uint16_t handle, const uint8_t* ems_frame,
                         Text path, Text arguments)
{
    run.medium = medium;
    run.size = size;
    run.handle = handle;
    run.frame = static_cast<uint16_t>((reinterpret_cast<uintptr_t>(ems_frame) + (uint32_t{data_segment} << 4)) >> 4);
    const uint16_t result = run_child(dos_swap_run, path, arguments);
    forget_book_blocks();
    return result;
}

} // namespace platform
