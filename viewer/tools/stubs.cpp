// Placeholders for the reader tools until they are built: each key that
// reaches one of these does nothing yet. Replace this file with the tools.
#include "viewer/tools/tools.h"

void reset_export() {}
void find_text() {}
void export_text() {}
void print_text() {}
void show_info() {}
void show_help() {}
