// Cost of the effects in steady play: one frame with the camera shaking, two bursts of 20 images
// in flight towards a counter, and 10 rotators each followed by a follower; and one burst of 20
// images on its own (placement, flight start, delayed hides). Each reports heap allocations once
// warm.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "framework/effects/D_CameraShaker.h"
#include "framework/effects/D_Rotator.h"
#include "framework/effects/ObjectFollow.h"
#include "framework/effects/UI_BurstController.h"
#include "framework/effects/UI_BurstEntity.h"
#include "platform/camera/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRect.h"

namespace {

using D_Framework::D_CameraShaker;
using D_Framework::D_Rotator;
using D_Framework::ObjectFollow;
using D_Framework::UI_BurstController;
using D_Framework::UI_BurstEntity;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kImagesPerBurst = 20;
constexpr int kSpinners = 10;

engine::UiRect& AddRect(engine::SceneObject& object, engine::Vector2 position, engine::Vector2 size) {
  engine::UiRect& rect = object.AddComponent<engine::UiRect>();
  rect.SetAnchoredPosition(position);
  rect.SetSizeDelta(size);
  return rect;
}

/// A shaken camera, a canvas with a counter and a burst layer of two kinds, and spinners with
/// their followers.
struct EffectsScene {
  EffectsScene() {
    engine::Log::SetEchoToStderr(false);
    engine::SceneObject& cameraObject = engine.CreateObject("Main Camera");
    cameraObject.AddComponent<engine::Camera>();
    engine::SceneObject& shakerObject = engine.CreateObject("CameraShaker");
    shakerObject.SetActive(false);
    shaker = &shakerObject.AddComponent<D_CameraShaker>();
    shaker->targetCamera = engine::TransformRef(&cameraObject.GetTransform());
    shakerObject.SetActive(true);

    engine::SceneObject& canvasObject = engine.CreateObject("Canvas");
    engine::Canvas& canvas = canvasObject.AddComponent<engine::Canvas>();
    engine::UiRect& counter = AddRect(canvasObject.CreateChild("Counter"), {-360, 860}, {80, 80});
    coin = &engine.CreateObject("Coin");
    AddRect(*coin, {0, 0}, {54, 54});
    coin->AddComponent<engine::UiImage>();
    coin->AddComponent<UI_BurstEntity>();
    coin->SetActive(false);
    engine::SceneObject& layer = canvasObject.CreateChild("Bursts");
    layer.SetActive(false);
    AddRect(layer, {0, 0}, {0, 0});
    burst = &layer.AddComponent<UI_BurstController>();
    burst->randomData.useSeed = true;
    for (int kind = 0; kind < 2; ++kind) {
      engine::UiRect& origin = AddRect(layer.CreateChild("Origin"), {kind * 300.0f - 150, -200}, {240, 140});
      UI_BurstController::UI_BurstObjectPoolItem item;
      item.pooledObject = engine::ObjectRef(coin);
      item.pooledAmount = kImagesPerBurst;
      item.target = engine::Handle<engine::UiRect>(&counter);
      item.originBounds = engine::Handle<engine::UiRect>(&origin);
      item.targetCanvas = engine::Handle<engine::Canvas>(&canvas);
      item.transitionTime = 1.0f;
      item.transitionTimeOffset = 0.2f;
      burst->itemsToPool.push_back(item);
    }
    burst->OnAllImagesReached.AddListener([this] { ++burstEnds; });
    layer.SetActive(true);

    for (int i = 0; i < kSpinners; ++i) {
      engine::SceneObject& spinner = engine.CreateObject("Spinner");
      spinner.GetTransform().SetPosition({static_cast<float>(i), 1, 10});
      spinner.SetActive(false);
      D_Rotator& rotator = spinner.AddComponent<D_Rotator>();
      rotator.rotationVector = {0, 90.0f + 10.0f * static_cast<float>(i), 30};
      spinner.SetActive(true);
      ObjectFollow& follower = engine.CreateObject("Follower").AddComponent<ObjectFollow>();
      follower.target = engine::TransformRef(&spinner.GetTransform());
      follower.offset = {0, 0.8f, 0};
    }
  }

  /// One frame of play: the shake topped up twice a second, both bursts replayed every second.
  void Step() {
    if (frame % 30 == 0) shaker->AddLimitedShake(0.6f);
    if (frame % 60 == 0) {
      burst->Burst(0);
      burst->Burst(1);
    }
    engine.Tick(kFrame);
    ++frame;
  }

  engine::Engine engine;
  D_CameraShaker* shaker = nullptr;
  UI_BurstController* burst = nullptr;
  engine::SceneObject* coin = nullptr;
  int64_t frame = 0;
  int64_t burstEnds = 0;
};

}  // namespace

static void BM_EffectsFrame_ShakeTwoBurstsAndSpinners(benchmark::State& state) {
  EffectsScene scene;
  for (int i = 0; i < 240; ++i) scene.Step();  // waits, routine frames and lists reach their size
  for (auto _ : state) scene.Step();
  // Counted outside the timed loop, which the harness itself may allocate in once per run.
  const uint64_t counted = bench::AllocationCount();
  for (int i = 0; i < 600; ++i) scene.Step();
  bench::ReportAllocationsPer(state, counted, 600.0, "allocs/frame");
  if (!scene.shaker->IsShaking() || scene.burstEnds == 0) state.SkipWithError("the effects did not run");
}
BENCHMARK(BM_EffectsFrame_ShakeTwoBurstsAndSpinners);

// One burst of 20 images: each placed, flown and given its delayed hide; the frames in between
// let the earlier bursts' routines run out.
static void BM_Burst_TwentyImages(benchmark::State& state) {
  EffectsScene scene;
  for (int i = 0; i < 240; ++i) scene.Step();
  int64_t bursts = 0;
  auto burstAndFrame = [&] {
    scene.burst->Burst(0);
    scene.engine.Tick(kFrame);
    ++bursts;
  };
  for (auto _ : state) burstAndFrame();
  const uint64_t counted = bench::AllocationCount();
  for (int i = 0; i < 600; ++i) burstAndFrame();
  bench::ReportAllocationsPer(state, counted, 600.0, "allocs/burst");
}
BENCHMARK(BM_Burst_TwentyImages);

BENCHMARK_MAIN();
