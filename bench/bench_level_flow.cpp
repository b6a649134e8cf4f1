// Cost of the level flow in steady play: a frame of a running level whose input comes from the
// automatic stream and from a tap burst every five seconds, and one announcement of the stats to
// three subscribers. Each reports heap allocations per operation once warm.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "bench/support/AllocationCounter.h"
#include "framework/core/events/EventController.h"
#include "game/level/GameSequenceController.h"
#include "game/level/Level.h"
#include "game/level/LevelController.h"
#include "game/progress/GameStatsController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/UiButton.h"

using namespace D_Framework::Events;

namespace {

// Two benchmarks each build a small engine world in code, run it until warm, then take an
// allocation baseline just before the timed loop. The first drives whole frames through Tick, with
// clicks on a tap area feeding the sequence controller and a listener counting the inputs that
// come out. The second never ticks: it calls the stats controller directly and lets its events
// reach plain sinks. In both, the active preference store is set before the engine exists and
// cleared only after the engine's block has closed.
constexpr float kFrame = 1.0f / 60.0f;

/// Counts the inputs, as a ball spawner would take them.
class InputCounter : public engine::Component {
  ENGINE_COMPONENT(InputCounter)
  int64_t inputs = 0;
  void OnInput() { ++inputs; }

 protected:
  void OnCreate() override {
    EventController::AddListener(ObservedEventType::InputReceived, D_EventHandler::Bind<&InputCounter::OnInput>(*this));
  }
};

// Sums what the handlers receive, so that each call does a little work with a result that can be
// observed.
struct StatSink {
  int64_t sum = 0;
  void Gold(int32_t count) { sum += count; }
  void Stat(int32_t level, const UpgradeData& entry) { sum += level + static_cast<int64_t>(entry.data); }
};

}  // namespace

static void BM_Frame_LevelFlowWithTapBursts(benchmark::State& state) {
  engine::Log::SetEchoToStderr(false);
  auto store = engine::PreferenceStore::OpenInMemory();
  engine::PreferenceStore::SetActive(store.get());
  {
    engine::Engine engine;
    // The controller is given only a handle to this template, so the local owner has to stay in
    // scope for as long as levels may be built from it.
    auto levelTemplate = engine::SceneObject::CreateDetached("Level");
    levelTemplate->AddComponent<Level>();
    engine::SceneObject& levels = engine.CreateObject("LevelController");
    levels.AddComponent<LevelController>().levelPrefabs.push_back(levelTemplate->GetHandle());
    InputCounter& counter = engine.CreateObject("Spawner").AddComponent<InputCounter>();
    engine::UiButton& tapArea = engine.CreateObject("TapArea").AddComponent<engine::UiButton>();
    engine::SceneObject& sequenceObject = engine.CreateObject("GameSequenceController");
    // Inactive while the button is assigned, so the controller is switched on with its tap area
    // already set.
    sequenceObject.SetActive(false);
    sequenceObject.AddComponent<GameSequenceController>().tapAreaButton = engine::Handle<engine::UiButton>(&tapArea);
    sequenceObject.SetActive(true);

    int64_t frame = 0;
    auto tick = [&] {
      // The increment comes first, so frame 0 never taps: clicks fall on frames 300, 600 and so
      // on, 300 / 60 = 5 seconds apart, ahead of that frame's Tick.
      if (++frame % 300 == 0) tapArea.Click();  // a tap every five seconds
      engine.Tick(kFrame);
    };
    // 1200 frames are 20 seconds of game and include four taps.
    for (int i = 0; i < 1200; ++i) tick();  // warm: the level has started, bursts have run
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state) tick();
    bench::ReportAllocationsPerIteration(state, before, "allocs/frame");
    // Inputs per second of game time, not of wall time. Both the inputs and the frames include the
    // warm-up, so the ratio stays consistent.
    state.counters["inputs/s"] =
        benchmark::Counter(static_cast<double>(counter.inputs) / (static_cast<double>(frame) * kFrame));
  }
  engine::PreferenceStore::SetActive(nullptr);
}
BENCHMARK(BM_Frame_LevelFlowWithTapBursts);

static void BM_ForceReloadStatState_ThreeSubscribersEach(benchmark::State& state) {
  auto store = engine::PreferenceStore::OpenInMemory();
  engine::PreferenceStore::SetActive(store.get());
  {
    engine::Engine engine;
    auto levelTemplate = engine::SceneObject::CreateDetached("Level");
    levelTemplate->AddComponent<Level>();
    engine.CreateObject("LevelController")
        .AddComponent<LevelController>()
        .levelPrefabs.push_back(levelTemplate->GetHandle());
    auto table = std::make_shared<UpgradeValueStorage>();
    table->elements = {{1, 10}, {2, -1}};
    engine::SceneObject& statsObject = engine.CreateObject("GameStatsController");
    statsObject.SetActive(false);
    GameStatsController& stats = statsObject.AddComponent<GameStatsController>();
    // All three lists share the one table.
    stats.forceUpgradeValueStorages = stats.accuracyUpgradeValueStorages = stats.partnerUpgradeValueStorages = {table};
    statsObject.SetActive(true);

    StatSink sinks[3];
    for (StatSink& sink : sinks) {
      stats.OnGoldCountChanged.Subscribe(
          GameStatsController::OnGoldCountChangedEventHandler::Bind<&StatSink::Gold>(sink));
      // The list of pointers compiles only because the three events have one type. With gold, each
      // sink holds four subscriptions, twelve in all.
      for (auto* event : {&stats.OnForceValueChanged, &stats.OnAccuracyValueChanged, &stats.OnPartnerValueChanged})
        event->Subscribe(GameStatsController::OnStatChangedEventHandler::Bind<&StatSink::Stat>(sink));
    }
    // One announcement outside the count, so that first-use allocations stay out of the figure.
    stats.ForceReloadStatState();
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state) stats.ForceReloadStatState();
    bench::ReportAllocationsPerIteration(state, before, "allocs/announcement");
    benchmark::DoNotOptimize(sinks[0].sum);
  }
  engine::PreferenceStore::SetActive(nullptr);
}
BENCHMARK(BM_ForceReloadStatState_ThreeSubscribersEach);

BENCHMARK_MAIN();
