#include "tests/hooks/heap_budget.h"

namespace platform {

uint32_t heap_bytes_in_use() { return heap.in_use; }
void set_heap_limit(uint32_t bytes) { heap.limit_complement = ~bytes; }

} // namespace platform
