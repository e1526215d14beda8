#pragma once
// Counts heap allocations made by the whole benchmark binary, so that a case can report
// how many happen per iteration.
#include <cstdint>

namespace bench {
uint64_t AllocationCount();
}  // namespace bench
