// Choosing the swap file's name: lxswap1.$$$ to lxswap9.$$$ in the swap
// directory. A name held by a running viewer (a nested one, say) is passed
// over for the next digit; a stale leftover is deleted and its name reused.
#include "platform/arena.h"
#include "viewer/launch/swap.h"

namespace {

// The name with the current digit; empty when the directory's name leaves
// no room for it.
SwapName swap_file_name(const char* root)
{
    constexpr int file_name_length = 11;   // lxswap1.$$$
    SwapName name;
    name.assign(root);
    if (name.length() + file_name_length > swap_name_capacity) {
        name.clear();
        return name;
    }
    name.append("lxswap");
    name.push(swap_state.swap_digit);
    name.append(".$$$");
    return name;
}

// Free for this run: nothing there, or a stale leftover that could be deleted.
bool name_is_free(const SwapName& name)
{
    char path[swap_name_capacity + 1];
    name.to_zero_ended(path);
    platform::SwapFileState state = platform::swap_file_state(path);
    if (state == platform::swap_file_stale) {
        platform::swap_file_remove(path);
        state = platform::swap_file_state(path);
    }
    return state == platform::swap_file_absent;
}

} // namespace

// Never more than nine looks: when every name is taken, no name at all,
// so that no other viewer's file is written.
SwapName choose_swap_file()
{
    SwapName none;
    none.clear();
    char root[swap_name_capacity + 1];
    if (platform::swap_root(root, sizeof root) != 0) return none;
    for (;;) {
        const SwapName name = swap_file_name(root);
        if (name.empty() || name_is_free(name)) return name;
        if (swap_state.swap_digit == '9') return none;
        ++swap_state.swap_digit;
    }
}
