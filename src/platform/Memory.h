#pragma once
// The process's memory as the system sees it.
#include <cstddef>

namespace burrow::platform {

// Hands memory the allocator holds but no longer uses back to the system, so the resident size follows what
// is live rather than the highest it ever was. Takes a few milliseconds; for moments like a level's end.
void ReturnFreeMemory();

// The resident set size in bytes; 0 where it cannot be read.
size_t ResidentBytes();

}  // namespace burrow::platform
