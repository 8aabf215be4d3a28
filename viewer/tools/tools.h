// The reader tools that the key loop hands its keys to: search (F, R,
// Ctrl+L, Enter after a search), send to file (T), printing (P), the info
// screen (I) and the help file (H, F1).
#pragma once

void reset_export();   // export file name empty, the export defaults
void reset_printing(); // page length 66, plain line drawing off, continue yes
void find_text();      // reads search.search_repeat
void export_text();
void print_text();
void show_info();
void show_help();
