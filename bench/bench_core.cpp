// Cost of the framework core in steady play: one frame of many routines waiting on seconds, one bus
// raise with several handlers, and one delayed action on the routine host from start to its call.
// Each reports heap allocations per operation once warm.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/support/AllocationCounter.h"
#include "framework/core/MB_Utilities.h"
#include "framework/core/Yield_Utilities.h"
#include "framework/core/events/EventController.h"
#include "platform/core/Engine.h"

using D_Framework::MB_Utilities;
using D_Framework::Yield_Utilities;
using namespace D_Framework::Events;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

/// Waits one of a few cached durations over and over, counting its wake-ups.
engine::Routine WaitAgainAndAgain(float seconds, int64_t& wakes) {
  for (;;) {
    co_await Yield_Utilities::Get(seconds);
    ++wakes;
  }
}

class Receiver : public engine::Component {
  ENGINE_COMPONENT(Receiver)
  int64_t seen = 0;
  void OnProgress(const EventPayload& arg) { seen += arg.Get<Progress>().currentProgress; }
  struct Progress {
    int32_t currentProgress = 0;
    int32_t targetProgress = 0;
  };
};

}  // namespace

static void BM_Frame_RoutinesWaitingOnSeconds(benchmark::State& state) {
  const int routines = static_cast<int>(state.range(0));
  engine::Engine engine;
  int64_t wakes = 0;
  const float durations[] = {0.05f, 0.1f, 0.25f, 0.4f, 0.8f, 1.5f};
  for (int i = 0; i < routines; ++i) MB_Utilities::StartHostCoroutine(WaitAgainAndAgain(durations[i % 6], wakes));
  for (int i = 0; i < 600; ++i) engine.Tick(kFrame);  // warm: every wait list has seen its peak

  const int64_t wakesBefore = wakes;
  const uint64_t before = bench::AllocationCount();
  for (auto _ : state) engine.Tick(kFrame);
  bench::ReportAllocationsPerIteration(state, before, "allocs/frame");
  state.counters["wakes/frame"] =
      benchmark::Counter(static_cast<double>(wakes - wakesBefore), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Frame_RoutinesWaitingOnSeconds)->Arg(1000);

static void BM_TriggerEvent_TenHandlers(benchmark::State& state) {
  engine::Engine engine;
  Receiver* receivers[10];
  for (Receiver*& receiver : receivers) {
    receiver = &engine.CreateObject("Receiver").AddComponent<Receiver>();
    EventController::AddListener(ObservedEventType::LevelProgressChanged,
                                 D_EventHandler::Bind<&Receiver::OnProgress>(*receiver));
  }
  EventController::TriggerEvent(ObservedEventType::LevelProgressChanged, Receiver::Progress{1, 10});  // warm

  const uint64_t before = bench::AllocationCount();
  for (auto _ : state)
    EventController::TriggerEvent(ObservedEventType::LevelProgressChanged, Receiver::Progress{1, 10});
  bench::ReportAllocationsPerIteration(state, before, "allocs/raise");
  benchmark::DoNotOptimize(receivers[9]->seen);
}
BENCHMARK(BM_TriggerEvent_TenHandlers);

static void BM_Execute_DelayedActionStartedAndRun(benchmark::State& state) {
  engine::Engine engine;
  int64_t calls = 0;
  auto action = [&calls] { ++calls; };
  MB_Utilities::Execute(0.0f, action);  // warm: the host exists, a frame of this size was made
  engine.Tick(kFrame);

  const uint64_t before = bench::AllocationCount();
  for (auto _ : state) {
    MB_Utilities::Execute(0.0f, action);
    engine.Tick(kFrame);  // the action runs in this frame
  }
  bench::ReportAllocationsPerIteration(state, before, "allocs/call");
  if (calls != static_cast<int64_t>(state.iterations()) + 1) state.SkipWithError("an action did not run");
}
BENCHMARK(BM_Execute_DelayedActionStartedAndRun);

BENCHMARK_MAIN();
