#include "bench/support/AllocationCounter.h"

#ifdef KC_MALLOC_COUNTER
#include "bench/support/MallocCounter.h"
#else
#include <cstdlib>
#include <new>

#endif

namespace bench {

#ifdef KC_MALLOC_COUNTER
uint64_t AllocationCount() { return MallocCount(); }
#else
namespace {
uint64_t g_allocations = 0;
}
uint64_t AllocationCount() { return g_allocations; }
#endif

void ReportAllocationsPerIteration(benchmark::State& state, uint64_t before, const char* name) {
  state.counters[name] =
      benchmark::Counter(static_cast<double>(AllocationCount() - before), benchmark::Counter::kAvgIterations);
}

void ReportAllocationsPer(benchmark::State& state, uint64_t before, double units, const char* name) {
  state.counters[name] = static_cast<double>(AllocationCount() - before) / units;
}

}  // namespace bench

#ifndef KC_MALLOC_COUNTER
// Sanitizer builds, where the address sanitizer owns malloc: only operator new is counted (the
// block recycler behind Bullet, SQLite and routine frames takes its blocks from it).
void* operator new(std::size_t size) {
  ++bench::g_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif
