// Cost of the HUD in steady play: a frame with world popups animating, the progress bar easing
// and the tutorial hand tapping; one gold popup launch (reset, text, placement, launch); one
// upgrade button refresh (state and clickability). Each reports heap allocations once warm.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "game/ui/CursorHandController.h"
#include "game/ui/MoneyPopup.h"
#include "game/ui/ProgressBar.h"
#include "game/ui/UpgradeButton.h"
#include "platform/camera/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiText.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

/// A canvas under a main camera, with `popups` gold popups and a hand, a bar and a button.
struct HudScene {
  explicit HudScene(int popupCount) : canvas(engine.CreateObject("Canvas")) {
    engine::Log::SetEchoToStderr(false);
    engine.CreateObject("Camera").AddComponent<engine::Camera>();
    canvas.AddComponent<engine::Canvas>();
    for (int i = 0; i < popupCount; ++i) {
      engine::SceneObject& object = canvas.CreateChild("MoneyPopup");
      object.AddComponent<engine::UiRect>();
      object.AddComponent<engine::UiText>().text = "+0$";
      MoneyPopup& popup = object.AddComponent<MoneyPopup>();
      popup.transitionData = {{0, 0}, {0, 160}, 1.0f};
      popup.fadeTransitionData = {0, 0, 1.0f};
      popups.push_back(&popup);
    }
    engine::SceneObject& barObject = canvas.CreateChild("Bar");
    barObject.AddComponent<engine::UiRect>();
    engine::UiImage& fill = barObject.AddComponent<engine::UiImage>();
    bar = &barObject.AddComponent<ProgressBar>();
    bar->fillImage = &fill;
    engine::SceneObject& handObject = canvas.CreateChild("Hand");
    handObject.AddComponent<engine::UiRect>();
    hand = &handObject.AddComponent<CursorHandController>();
    hand->rotationTransitionData = {{0, 0, 15}, {0, 0, 0}, 0};
    engine::SceneObject& buttonObject = canvas.CreateChild("Force");
    buttonObject.AddComponent<engine::UiRect>();
    buttonObject.AddComponent<engine::UiButton>();
    buttonObject.SetActive(false);
    button = &buttonObject.AddComponent<UpgradeButton>();
    button->visualElements.selfImage = &buttonObject.AddComponent<engine::UiImage>();
    button->visualElements.upgradeLevelText = &buttonObject.CreateChild("Level").AddComponent<engine::UiText>();
    button->visualElements.upgradePriceText = &buttonObject.CreateChild("Price").AddComponent<engine::UiText>();
    buttonObject.SetActive(true);
  }

  /// Launches popup `index` over a point ahead of the camera, as a goal does.
  void LaunchPopup(size_t index, int32_t reward) {
    MoneyPopup& popup = *popups[index % popups.size()];
    popup.Object().SetActive(true);
    popup.ResetPopupState();
    popup.SetTextValue(reward);
    popup.SetPosition({static_cast<float>(index % 7) - 3.0f, 1.0f, 12.0f});
    popup.Launch();
  }

  engine::Engine engine;
  engine::SceneObject& canvas;
  std::vector<MoneyPopup*> popups;
  ProgressBar* bar = nullptr;
  CursorHandController* hand = nullptr;
  UpgradeButton* button = nullptr;
};

}  // namespace

// Every popup relaunched each second (so all keep animating), the bar chasing a moving target,
// the hand tapping without pause.
static void BM_HudFrame_PopupsBarAndHand(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  HudScene scene(count);
  int64_t frame = 0;
  auto step = [&] {
    if (frame % 60 == 0) {
      for (int i = 0; i < count; ++i) scene.LaunchPopup(static_cast<size_t>(i), 5);
      scene.bar->SetTargetProgress(static_cast<float>((frame / 60) % 5) / 5.0f);
      scene.hand->LaunchStartTutorialSequence(0.9f);  // 0.945 s: over before the next one
    }
    scene.engine.Tick(kFrame);
    ++frame;
  };
  for (int i = 0; i < 240; ++i) step();  // pools and lists reach their size
  for (auto _ : state) step();
  // Counted outside the timed loop, which the harness itself may allocate in once per run.
  const uint64_t counted = bench::AllocationCount();
  for (int i = 0; i < 600; ++i) step();
  bench::ReportAllocationsPer(state, counted, 600.0, "allocs/frame");
}
BENCHMARK(BM_HudFrame_PopupsBarAndHand)->Arg(10)->Arg(100);

// One gold popup taken from its pool and launched: reset, "+{0}$", placement through the camera
// and canvas, move-and-fade sequence. The previous animation of that copy is replaced.
static void BM_PopupLaunch_Money(benchmark::State& state) {
  HudScene scene(64);
  size_t index = 0;
  for (int i = 0; i < 256; ++i) scene.LaunchPopup(index++, 5);
  scene.engine.Tick(kFrame);
  const uint64_t before = bench::AllocationCount();
  for (auto _ : state) scene.LaunchPopup(index++, 5);
  bench::ReportAllocationsPerIteration(state, before, "allocs/launch");
}
BENCHMARK(BM_PopupLaunch_Money);

// One upgrade button refreshed as the HUD does on a purchase: state, then clickability.
static void BM_UpgradeButton_StateAndClickability(benchmark::State& state) {
  HudScene scene(1);
  int32_t level = 0;
  const uint64_t before = bench::AllocationCount();
  for (auto _ : state) {
    scene.button->UpdateState(level % 5, level % 5 == 4 ? -1.0f : 12.5f);
    scene.button->UpdateButtonClickability(level % 30);
    ++level;
  }
  bench::ReportAllocationsPerIteration(state, before, "allocs/refresh");
  benchmark::DoNotOptimize(scene.button->CurrentUpgradeGoldCost());
}
BENCHMARK(BM_UpgradeButton_StateAndClickability);

BENCHMARK_MAIN();
