#include "viewer/launch/swap_slots.h"

SwapPrepareOp swap_prepare_slot = nullptr;
SwapExecOp swap_exec_slot = nullptr;
SwapReleaseOp swap_release_slot = nullptr;
