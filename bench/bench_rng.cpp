// Cost of one roll of the noise generator beside the standard library's engines, in the same run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "bench/support/AllocationCounter.h"
#include "framework/random/D_Rng.h"

using D_Framework::D_Rng;

// Each benchmark times a single draw from a generator seeded with 42, so every run repeats the
// same sequence, and passes the result to DoNotOptimize to keep the draw from being removed. The
// D_Rng cases also report allocations; the templated ones time two standard engines on the
// matching kind of draw.
static void BM_D_Rng_FloatZeroToOne(benchmark::State& state) {
  D_Rng rng(42);
  const uint64_t before = bench::AllocationCount();
  for (auto _ : state) benchmark::DoNotOptimize(rng.RollRandomFloatZeroToOne());
  bench::ReportAllocationsPerIteration(state, before, "allocs/roll");
}
BENCHMARK(BM_D_Rng_FloatZeroToOne);

// The upper bound of 10 is exclusive here, whereas the standard distribution below includes its
// upper bound and so takes 9.
static void BM_D_Rng_IntInRange(benchmark::State& state) {
  D_Rng rng(42);
  const uint64_t before = bench::AllocationCount();
  for (auto _ : state) benchmark::DoNotOptimize(rng.RollRandomIntInRange(0, 10));
  bench::ReportAllocationsPerIteration(state, before, "allocs/roll");
}
BENCHMARK(BM_D_Rng_IntInRange);

static void BM_D_Rng_RawInt(benchmark::State& state) {
  D_Rng rng(42);
  const uint64_t before = bench::AllocationCount();
  for (auto _ : state) benchmark::DoNotOptimize(rng.GetRandomInt());
  bench::ReportAllocationsPerIteration(state, before, "allocs/roll");
}
BENCHMARK(BM_D_Rng_RawInt);

template <class Engine>
static void BM_Std_FloatZeroToOne(benchmark::State& state) {
  Engine engine(42);
  // Built outside the loop, so only the draw is timed; its range is half-open, from 0 up to but
  // not including 1.
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  for (auto _ : state) benchmark::DoNotOptimize(unit(engine));
}
BENCHMARK_TEMPLATE(BM_Std_FloatZeroToOne, std::mt19937);
BENCHMARK_TEMPLATE(BM_Std_FloatZeroToOne, std::minstd_rand);

template <class Engine>
static void BM_Std_IntInRange(benchmark::State& state) {
  Engine engine(42);
  std::uniform_int_distribution<int32_t> range(0, 9);  // the same ten outcomes as the roll above
  for (auto _ : state) benchmark::DoNotOptimize(range(engine));
}
BENCHMARK_TEMPLATE(BM_Std_IntInRange, std::mt19937);
BENCHMARK_TEMPLATE(BM_Std_IntInRange, std::minstd_rand);

template <class Engine>
static void BM_Std_RawInt(benchmark::State& state) {
  // Raw outputs differ in range: mt19937 yields full 32-bit values, minstd_rand 1 to 2147483646.
  Engine engine(42);
  for (auto _ : state) benchmark::DoNotOptimize(engine());
}
BENCHMARK_TEMPLATE(BM_Std_RawInt, std::mt19937);
BENCHMARK_TEMPLATE(BM_Std_RawInt, std::minstd_rand);

BENCHMARK_MAIN();
