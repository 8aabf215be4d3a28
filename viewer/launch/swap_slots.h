// The three operations through which a child run reaches the swap-out
// executor; the program start fills them.
#pragma once
#include <cstdint>
#include "common/pstring.h"

using SwapPrepareOp = bool (*)(const void* heap_top, Text swap_name);
using SwapExecOp = uint16_t (*)(Text path, Text arguments);
using SwapReleaseOp = void (*)();

extern SwapPrepareOp swap_prepare_slot;
extern SwapExecOp swap_exec_slot;
extern SwapReleaseOp swap_release_slot;
