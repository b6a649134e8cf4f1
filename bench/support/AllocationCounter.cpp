#include "bench/support/AllocationCounter.h"

#include <cstdlib>
#include <new>

#include "platform/core/FrameAllocator.h"

namespace {
uint64_t g_allocations = 0;
}

namespace bench {

uint64_t AllocationCount() { return g_allocations + engine::FrameAllocator::SystemAllocations(); }

void ReportAllocationsPerIteration(benchmark::State& state, uint64_t before, const char* name) {
  state.counters[name] =
      benchmark::Counter(static_cast<double>(AllocationCount() - before), benchmark::Counter::kAvgIterations);
}

void ReportAllocationsPer(benchmark::State& state, uint64_t before, double units, const char* name) {
  state.counters[name] = static_cast<double>(AllocationCount() - before) / units;
}

}  // namespace bench

void* operator new(std::size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
