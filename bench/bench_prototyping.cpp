// Cost of the shipped prototype scene in steady play: frames while the key trigger watches for
// Space, and frames in which the cube's first block (a move, then a delayed scale pulse) is
// played again every second, as a looping script would. Each reports heap allocations once warm.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "app/GameRun.h"
#include "bench/support/AllocationCounter.h"
#include "framework/visual_prototyping/VisualPrototyper.h"
#include "framework/visual_prototyping/VisualPrototyperSubscriber.h"
#include "platform/content/ContentLoader.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace {

using D_Framework::VisualPrototyping::VisualPrototyper;
using D_Framework::VisualPrototyping::VisualPrototyperSubscriber;

constexpr float kFrame = 1.0f / 60.0f;

/// The shipped prototype scene, alive and past its first frame (the key trigger is watching).
class PrototypeScene {
 public:
  PrototypeScene() : loader_(Registered(types_), std::string(KC_SOURCE_DIR) + "/content") {
    engine::Log::SetEchoToStderr(false);
    auto scene = loader_.LoadScene("scenes/prototype.json");
    if (!scene.Ok()) {
      error_ = engine::ToText(scene.errors);
      return;
    }
    engine_ = std::make_unique<engine::Engine>();
    engine_->LoadScene(std::move(scene.value));
    engine_->Tick(kFrame);
    cube_ = engine_->ActiveScene().Find("Cube")->GetComponent<VisualPrototyperSubscriber>();
    prototyper_ = engine_->ActiveScene().Find("Prototyper")->GetComponent<VisualPrototyper>();
  }
  ~PrototypeScene() {
    engine_.reset();
    engine::Log::SetEchoToStderr(true);
  }

  const std::string& Error() const { return error_; }
  void Frame() {
    engine_->Tick(kFrame);
    ++frame_;
  }
  /// A frame that replays the cube's first block once a second.
  void LoopingFrame() {
    if (frame_ % 60 == 0) cube_->ExecuteSubscriberActionBlock(0);
    Frame();
  }
  int32_t Steps() const { return prototyper_->triggerPressCount; }

 private:
  static engine::TypeRegistry& Registered(engine::TypeRegistry& registry) {
    app::RegisterContentTypes(registry);
    return registry;
  }

  std::string error_;
  engine::TypeRegistry types_;
  engine::ContentLoader loader_;
  std::unique_ptr<engine::Engine> engine_;
  VisualPrototyperSubscriber* cube_ = nullptr;
  VisualPrototyper* prototyper_ = nullptr;
  int64_t frame_ = 0;
};

}  // namespace

static void BM_PrototypeFrame_WaitingForSpace(benchmark::State& state) {
  PrototypeScene scene;
  if (!scene.Error().empty()) {
    state.SkipWithError(scene.Error().c_str());
    return;
  }
  for (int i = 0; i < 120; ++i) scene.Frame();
  for (auto _ : state) scene.Frame();
  const uint64_t counted = bench::AllocationCount();
  for (int i = 0; i < 600; ++i) scene.Frame();
  bench::ReportAllocationsPer(state, counted, 600.0, "allocs/frame");
  if (scene.Steps() != 0) state.SkipWithError("a step played without a key");
}
BENCHMARK(BM_PrototypeFrame_WaitingForSpace);

static void BM_PrototypeFrame_ReplayingABlockEverySecond(benchmark::State& state) {
  PrototypeScene scene;
  if (!scene.Error().empty()) {
    state.SkipWithError(scene.Error().c_str());
    return;
  }
  for (int i = 0; i < 240; ++i) scene.LoopingFrame();  // tweens, routine frames and waits reach their size
  for (auto _ : state) scene.LoopingFrame();
  const uint64_t counted = bench::AllocationCount();
  for (int i = 0; i < 600; ++i) scene.LoopingFrame();
  bench::ReportAllocationsPer(state, counted, 600.0, "allocs/frame");
}
BENCHMARK(BM_PrototypeFrame_ReplayingABlockEverySecond);

BENCHMARK_MAIN();
