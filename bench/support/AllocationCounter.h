#pragma once
// Counts heap allocations, so benchmarks can report them: calls of global operator new plus the
// blocks the engine's frame allocator takes from the system heap (it calls malloc, which the
// operator new count does not see).
#include <benchmark/benchmark.h>

#include <cstdint>

namespace bench {

/// Heap allocations made since the process started.
uint64_t AllocationCount();

/// Sets the counter `name` to the allocations made since `before`, averaged over the timed
/// loop's iterations.
void ReportAllocationsPerIteration(benchmark::State& state, uint64_t before, const char* name);

/// Sets the counter `name` to the allocations made since `before` divided by `units` (the
/// frames or calls of work counted outside the timed loop).
void ReportAllocationsPer(benchmark::State& state, uint64_t before, double units, const char* name);

}  // namespace bench
