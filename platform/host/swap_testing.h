// For tests only: fresh arena and expanded memory between cases, and damage
// to the swap storage as if it had been hit while a child ran.
#pragma once

namespace platform {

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

// The parts of the damage that the expanded memory and the swap file do.
void ems_damage_pages();
void swap_file_damage();
void flip_file_byte(int fd, long offset);   // every bit of that byte inverted

} // namespace platform
