// A viewer in miniature for the nested swap test: it fills its arena, takes
// a swap file name, runs the program given with itself swapped out, and
// writes the name it took and the result to the report file given.
#include <cstring>
#include <fstream>
#include "platform/arena.h"
#include "viewer/launch/swap.h"

int main(int argc, char** argv)
{
    if (argc != 3) return 2;
    std::memset(platform::arena_claim(70000), 0x3C, 70000);
    swap_start();
    const SwapName name = choose_swap_file();
    const Text program(reinterpret_cast<const uint8_t*>(argv[2]), static_cast<uint8_t>(std::strlen(argv[2])));
    uint16_t result = 0xFFFF;
    if (prepare_swap(platform::heap_top(), name)) result = exec_swapped(program, Text());
    release_swap();
    std::ofstream(argv[1]) << std::string(reinterpret_cast<const char*>(name.chars), name.length()) << " "
                           << result << "\n";
    return 0;
}
