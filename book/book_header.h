// The book image's header record, byte for byte as every book image stores
// it: 36960 bytes, words little-endian, strings length-prefixed.
//
// Entries numbered from 1 are stored from index 0 (entry k at [k - 1]),
// except line_offset: its word 0 is the line count, so entry n is [n].
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include "common/pstring.h"

static_assert(std::endian::native == std::endian::little,
              "the book image's words are stored little-endian and read in place");

constexpr int max_blocks = 7;
constexpr int max_lines = 16800;
constexpr int max_sections = 56;
constexpr int max_section_starts = 140;
constexpr int max_banner_lines = 3;
constexpr int max_info_lines = 10;
constexpr int max_block_bytes = 64512;
constexpr int max_colour_scheme = 18;

struct __attribute__((packed)) BookHeader {
    uint8_t block_count;                // 1..7
    uint8_t left_margin;                // blank columns before every text line
    uint8_t colour_scheme;              // 0..18; changed by colour cycling
    uint8_t status_attr;                // scheme 1's own colours
    uint8_t text_attr;
    uint8_t highlight1_attr;            // text code 6
    uint8_t highlight2_attr;            // text code 16
    uint8_t highlight3_attr;            // text code 3
    uint8_t menu_attr;                  // section menu, style ending in 1
    uint8_t menu_select_attr;
    PString<30> status_title;
    uint8_t banner_line_count;          // 0..3
    PString<40> banner_lines[max_banner_lines];
    uint8_t menu_style;
    uint8_t section_count;              // 0..56; 0 = no sections
    PString<40> section_names[max_sections];
    uint16_t block_last_line[max_blocks];   // last line of block k; 0 beyond block_count
    union __attribute__((packed)) {
        uint16_t line_count;                // at most 16800
        uint16_t line_offset[max_lines + 1];  // [n]: line n's first byte in its block
    };
    uint8_t section_start_count;        // equals section_count
    uint16_t section_start_line[max_section_starts];
    uint8_t phrases_packed;             // nonzero: bytes 127..254 are phrase codes
    uint8_t info_line_count;            // 0..10
    PString<58> info_lines[max_info_lines];
    uint8_t output_permission;          // 0 none, 1 printing, 2 printing and files
    uint8_t hidden_char;                // never displayed; marks the line before a section
    uint8_t text_menu;                  // nonzero: the section menu is drawn from book lines
    uint8_t text_menu_line_count;       // those lines follow line line_count
    uint8_t reserved[4];
};

static_assert(sizeof(BookHeader) == 36960, "the header is 36960 bytes");
static_assert(offsetof(BookHeader, status_title) == 10);
static_assert(offsetof(BookHeader, banner_line_count) == 41);
static_assert(offsetof(BookHeader, banner_lines) == 42);
static_assert(offsetof(BookHeader, menu_style) == 165);
static_assert(offsetof(BookHeader, section_names) == 167);
static_assert(offsetof(BookHeader, block_last_line) == 2463);
static_assert(offsetof(BookHeader, line_count) == 2477);
static_assert(offsetof(BookHeader, line_offset) == 2477);
static_assert(offsetof(BookHeader, section_start_count) == 36079);
static_assert(offsetof(BookHeader, section_start_line) == 36080);
static_assert(offsetof(BookHeader, phrases_packed) == 36360);
static_assert(offsetof(BookHeader, info_lines) == 36362);
static_assert(offsetof(BookHeader, output_permission) == 36952);
static_assert(offsetof(BookHeader, hidden_char) == 36953);
static_assert(offsetof(BookHeader, text_menu_line_count) == 36955);
static_assert(offsetof(BookHeader, reserved) == 36956);
static_assert(alignof(BookHeader) == 1, "the header is read from any byte address");
