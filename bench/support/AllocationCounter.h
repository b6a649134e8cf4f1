#pragma once
// Counts heap allocations made through global operator new, so benchmarks can report them.
#include <cstdint>

namespace bench {
/// Allocations made since the process started.
uint64_t AllocationCount();
}  // namespace bench
