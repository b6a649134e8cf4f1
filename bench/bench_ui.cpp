// Cost of the UI stage of a frame: laying out a canvas of panels of buttons, and a tap that
// searches them, with heap allocations per frame (steady play should make none).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/support/AllocationCounter.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

using namespace engine;

namespace {

/// A canvas with `panels` panels of ten buttons each (an image and a rect on every button).
void BuildHud(Engine& engine, int panels) {
  SceneObject& canvas = engine.CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  for (int p = 0; p < panels; ++p) {
    SceneObject& panel = canvas.CreateChild("Panel" + std::to_string(p));
    UiRect& panelRect = panel.AddComponent<UiRect>();
    panelRect.SetAnchorMin({0, 0});
    panelRect.SetAnchorMax({1, 1});
    panelRect.SetSizeDelta({0, 0});
    for (int b = 0; b < 10; ++b) {
      SceneObject& button = panel.CreateChild("Button" + std::to_string(b));
      UiRect& rect = button.AddComponent<UiRect>();
      rect.SetSizeDelta({200, 120});
      rect.SetAnchoredPosition({static_cast<float>(b * 40 - 200), static_cast<float>(p * 30 - 300)});
      button.AddComponent<UiImage>();
      button.AddComponent<UiButton>().AddClickHandler([] {});
    }
  }
}

}  // namespace

static void BM_UiFrame_Layout(benchmark::State& state) {
  Engine engine;
  BuildHud(engine, static_cast<int>(state.range(0)));
  engine.System<UiSystem>();
  engine.Tick(0.02f);
  const uint64_t before = bench::AllocationCount();
  for (auto _ : state) engine.Tick(0.02f);
  bench::ReportAllocationsPerIteration(state, before, "allocs/frame");
  state.counters["buttons"] = static_cast<double>(state.range(0) * 10);
}
BENCHMARK(BM_UiFrame_Layout)->Arg(1)->Arg(4)->Arg(16);

static void BM_UiFrame_LayoutAndTap(benchmark::State& state) {
  Engine engine;
  BuildHud(engine, static_cast<int>(state.range(0)));
  Input& input = engine.System<Input>();
  engine.System<UiSystem>();
  engine.Tick(0.02f);
  const uint64_t before = bench::AllocationCount();
  for (auto _ : state) {
    input.InjectTap(270, 480);
    engine.Tick(0.02f);
  }
  bench::ReportAllocationsPerIteration(state, before, "allocs/frame");
  state.counters["buttons"] = static_cast<double>(state.range(0) * 10);
}
BENCHMARK(BM_UiFrame_LayoutAndTap)->Arg(1)->Arg(4)->Arg(16);
BENCHMARK_MAIN();
