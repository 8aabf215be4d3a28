// For tests only: a fresh machine, arena and expanded memory between cases,
// and damage to the swap storage as if it had been hit while a child ran.
// The programs never link these (a test checks their symbols).
#pragma once
#include "platform/frontend.h"

namespace platform {

// The scripted machine as at power-on: the PC model on the display given, no
// exit steps, the arena empty.
void machine_reset(const DisplayProfile& profile);
// Empties the arena: no claimed blocks, no heap blocks, every page given back.
void arena_reset();
// Frees every EMS handle and reads the page budget (BOOKVIEW_EMS_PAGES) again.
void ems_reset();

enum class SwapDamage : unsigned char {
    none,
    arena_lost,     // the arena cannot be had back after the child
    ems_pages,      // a byte of every allocated EMS page changes
    swap_file,      // a byte of the open swap file changes
};
// Armed now, done by the next arena_reclaim, then disarmed.
void damage_swap_after_child(SwapDamage kind);

} // namespace platform
