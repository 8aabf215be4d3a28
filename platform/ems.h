// Expanded memory: logical pages of 16384 bytes, reached through a page
// frame of four physical pages, as the EMS driver gives them. Results are the
// driver's status codes (0 = success).
#pragma once
#include <cstdint>

namespace platform {

constexpr uint16_t ems_page_bytes = 16384;
constexpr uint8_t ems_frame_pages = 4;
constexpr uint16_t ems_unmap = 0xFFFF;   // as a logical page: leave the physical page empty

enum EmsStatus : uint8_t {
    ems_ok = 0,
    ems_failure = 0x80,
    ems_bad_handle = 0x83,
    ems_no_handles = 0x85,
    ems_too_few_pages = 0x87,        // more than the whole memory holds
    ems_too_few_free = 0x88,         // more than is free now
    ems_zero_pages = 0x89,
    ems_bad_logical_page = 0x8A,
    ems_bad_physical_page = 0x8B,
    ems_map_already_saved = 0x8D,
    ems_no_saved_map = 0x8E,
};

bool ems_present();                 // the driver is installed
uint16_t ems_free_pages();
uint8_t ems_allocate(uint16_t pages, uint16_t* handle);
uint8_t* ems_page_frame();          // physical page 0; nullptr when there is no frame
uint8_t ems_map_page(uint16_t handle, uint16_t logical, uint8_t physical);
uint8_t ems_save_map(uint16_t handle);      // the frame's mapping, kept under the handle
uint8_t ems_restore_map(uint16_t handle);
uint8_t ems_free(uint16_t handle);

} // namespace platform
