// Cost of the tween stage of a frame with many live tweens, and heap allocations per frame once
// the pool is warm (steady play must allocate nothing).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "platform/core/Engine.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenSystem.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

/// Frames until every tween has started and the pool and its lists have reached their size.
void WarmUp(Engine& engine) {
  for (int i = 0; i < 10; ++i) engine.Tick(kFrame);
}

/// Reports the time per live tween of the timed loop, and the heap allocations of `frame` over
/// a thousand further frames (counted outside the timed loop, which the harness itself may
/// allocate in once per run).
template <class Frame>
void Report(benchmark::State& state, int64_t tweensPerFrame, Frame frame) {
  state.counters["per_tween"] = benchmark::Counter(static_cast<double>(state.iterations() * tweensPerFrame),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  constexpr int kCountedFrames = 1000;
  const uint64_t before = bench::AllocationCount();
  for (int i = 0; i < kCountedFrames; ++i) frame();
  bench::ReportAllocationsPer(state, before, kCountedFrames, "allocs/frame");
}

}  // namespace

// Float tweens through a getter and a setter, looping back and forth so that they stay live.
static void BM_TweenFrame_Floats(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Engine engine;
  TweenSystem& tweens = engine.System<TweenSystem>();
  std::vector<float> values(static_cast<size_t>(count), 0.0f);
  for (int i = 0; i < count; ++i) {
    float* v = &values[static_cast<size_t>(i)];
    tweens.To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 0.5f + 0.001f * (i % 100))
        .SetLoops(kEndlessLoops, LoopType::Yoyo);
  }
  WarmUp(engine);
  for (auto _ : state) engine.Tick(kFrame);
  Report(state, count, [&] { engine.Tick(kFrame); });
  benchmark::DoNotOptimize(values.data());
}
BENCHMARK(BM_TweenFrame_Floats)->Arg(1000)->Arg(10000);

// World-position tweens, one per scene object, as camera and popup moves are made.
static void BM_TweenFrame_Positions(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Engine engine;
  for (int i = 0; i < count; ++i) {
    Transform& t = engine.CreateObject("Mover").GetTransform();
    TweenPosition(t, Vector3(1, 2, 3), 1.0f).SetLoops(kEndlessLoops, LoopType::Yoyo);
  }
  WarmUp(engine);
  for (auto _ : state) engine.Tick(kFrame);
  Report(state, count, [&] { engine.Tick(kFrame); });
}
BENCHMARK(BM_TweenFrame_Positions)->Arg(10000);

// Endless back-and-forth sequences of three rotation tweens (the popup wobble); four tweens each.
static void BM_TweenFrame_WobbleSequences(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Engine engine;
  TweenSystem& tweens = engine.System<TweenSystem>();
  for (int i = 0; i < count; ++i) {
    Transform& t = engine.CreateObject("Popup").GetTransform();
    TweenSequence wobble = tweens.Sequence();
    wobble.Append(TweenRotation(t, Vector3(0, 0, 5), 0.1f))
        .Append(TweenRotation(t, Vector3(0, 0, -5), 0.1f))
        .Append(TweenRotation(t, Vector3(0, 0, 5), 0.1f))
        .SetLoops(kEndlessLoops, LoopType::Yoyo);
  }
  WarmUp(engine);
  for (auto _ : state) engine.Tick(kFrame);
  Report(state, static_cast<int64_t>(count) * 4, [&] { engine.Tick(kFrame); });
}
BENCHMARK(BM_TweenFrame_WobbleSequences)->Arg(2500);

// Churn: every frame 100 short tweens end (completion and kill callbacks) and 100 are made,
// with 10,000 others live; the pool must recycle their slots without allocating.
static void BM_TweenFrame_Churn(benchmark::State& state) {
  constexpr int kLive = 10000;
  constexpr int kPerFrame = 100;
  Engine engine;
  TweenSystem& tweens = engine.System<TweenSystem>();
  std::vector<float> values(kLive + kPerFrame, 0.0f);
  for (int i = 0; i < kLive; ++i) {
    float* v = &values[static_cast<size_t>(i)];
    tweens.To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 1.0f).SetLoops(kEndlessLoops, LoopType::Yoyo);
  }
  int ended = 0;
  auto makeShortOnes = [&] {
    for (int i = 0; i < kPerFrame; ++i) {
      float* v = &values[static_cast<size_t>(kLive + i)];
      tweens.To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, kFrame * 0.5f)
          .OnComplete([&ended] { ++ended; })
          .OnKill([v] { *v = 0; });
    }
  };
  auto frame = [&] {
    makeShortOnes();
    engine.Tick(kFrame);
  };
  for (int i = 0; i < 10; ++i) frame();
  for (auto _ : state) frame();
  Report(state, kLive + kPerFrame, frame);
  benchmark::DoNotOptimize(ended);
}
BENCHMARK(BM_TweenFrame_Churn);

BENCHMARK_MAIN();
