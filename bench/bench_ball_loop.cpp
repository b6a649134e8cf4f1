// Frames of a shipped level with a steady number of balls in flight (dropped, passed along the
// chain, shot, scoring, missing or saved, popups showing), on the real content, physics and
// tweens: cost per frame and heap allocations per frame once the pools and caches are warm. The
// second level is also played with its goalkeeper and two defenders lying as ragdolls.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/support/AllocationCounter.h"
#include "bench/support/ShippedLevelPlay.h"
#include "game/kicking/BallLoopCounts.h"
#include "game/opponents/OpponentActions.h"

namespace {
constexpr int kCountedFrames = 60 * 60;
}  // namespace

static void BM_BallLoopFrame(benchmark::State& state) {
  const int inFlight = static_cast<int>(state.range(0));
  bench::ShippedLevelPlay game(inFlight);
  if (!game.Error().empty()) {
    state.SkipWithError(game.Error().c_str());
    return;
  }
  bool everyBallTaken = false;
  const int warmFrames = game.WarmUp(everyBallTaken);
  if (!everyBallTaken) {
    state.SkipWithError("some pooled ball was never taken in half an hour of play");
    return;
  }

  for (auto _ : state) game.Frame();
  state.counters["warm_frames"] = warmFrames;

  // Balls in flight and allocations over a minute of further play, outside the timed loop.
  const BallLoopCounts before = BallLoopCounts::Current();
  const uint64_t allocationsBefore = bench::AllocationCount();
  int64_t flyingSum = 0;
  for (int i = 0; i < kCountedFrames; ++i) {
    game.Frame();
    flyingSum += game.InFlight();
  }
  bench::ReportAllocationsPer(state, allocationsBefore, kCountedFrames, "allocs/frame");
  state.counters["balls_in_flight"] = static_cast<double>(flyingSum) / kCountedFrames;
  const BallLoopCounts& after = BallLoopCounts::Current();
  state.counters["shots/min"] = static_cast<double>(after.goals - before.goals + after.misses - before.misses);
}
BENCHMARK(BM_BallLoopFrame)->Arg(1)->Arg(20)->Unit(benchmark::kMicrosecond);

// The second level (five kickers, the goalkeeper before the goal) at force level 2, where
// contacts knock the goalkeeper down, with two defenders lying as ragdolls and 20 balls in flight.
static void BM_OpponentsLevelFrame(benchmark::State& state) {
  bench::ShippedLevelPlay game(20, 1, 2);
  if (!game.Error().empty()) {
    state.SkipWithError(game.Error().c_str());
    return;
  }
  if (!game.AddRagdolledDefenders() || !game.HasOpponents()) {
    state.SkipWithError("the second level lacks its goalkeeper, or the defenders did not become ragdolls");
    return;
  }
  bool everyBallTaken = false;
  const int warmFrames = game.WarmUp(everyBallTaken);
  for (auto _ : state) game.Frame();
  state.counters["warm_frames"] = warmFrames;

  const BallLoopCounts before = BallLoopCounts::Current();
  const OpponentActions actionsBefore = OpponentActions::Current();
  const uint64_t allocationsBefore = bench::AllocationCount();
  for (int i = 0; i < kCountedFrames; ++i) game.Frame();
  bench::ReportAllocationsPer(state, allocationsBefore, kCountedFrames, "allocs/frame");
  const BallLoopCounts& after = BallLoopCounts::Current();
  const OpponentActions& actions = OpponentActions::Current();
  state.counters["saves/min"] = static_cast<double>(after.saves - before.saves);
  state.counters["knockdowns/min"] = static_cast<double>(actions.knockDowns - actionsBefore.knockDowns);
  state.counters["ragdolls/min"] = static_cast<double>(actions.ragdolls - actionsBefore.ragdolls);
}
BENCHMARK(BM_OpponentsLevelFrame)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
