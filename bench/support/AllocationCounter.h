#pragma once
// Counts heap allocations, so benchmarks can report them. In ordinary builds every block taken
// at malloc is counted (calloc, realloc, the aligned calls and operator new included, SQLite's
// and Bullet's as well: see MallocCounter.h). In sanitizer builds, where the sanitizer owns
// malloc, only calls of global operator new and the frame allocator's system blocks are.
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
