// The programs beside runpick: found, matched with the configuration,
// sorted and labelled.
#pragma once

void scan_programs();
void sort_entries();
void pad_labels();
