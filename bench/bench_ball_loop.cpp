// Frames of a shipped level with a steady number of balls in flight (dropped, passed along the
// chain, shot, scoring, missing or saved, popups showing), on the real content, physics and
// tweens: cost per frame and heap allocations per frame once the pools and caches are warm. The
// second level is also played with its goalkeeper and two defenders lying as ragdolls.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/GameRun.h"
#include "bench/support/AllocationCounter.h"
#include "framework/core/events/EventController.h"
#include "game/kicking/Ball.h"
#include "game/kicking/BallLoopCounts.h"
#include "game/level/LevelController.h"
#include "game/progress/GameStatsController.h"
#include "game/opponents/EnemyRagdollController.h"
#include "game/opponents/GoalkeeperBallCollider.h"
#include "game/opponents/GoalkeeperMovementController.h"
#include "game/opponents/OpponentActions.h"
#include "platform/physics/BoxCollider.h"
#include "platform/content/ContentLoader.h"
#include "platform/core/Log.h"
#include "platform/core/UniformRandom.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/tween/TweenSystem.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

/// The shipped game with the level of template `levelIndex` live at force level `forceLevel`,
/// its input stream switched off so that the benchmark itself keeps `inFlight` balls in the
/// air: a ball counts from its take until it scores, is saved or its shot ends.
class BallLoopGame {
 public:
  explicit BallLoopGame(int inFlight, int32_t levelIndex = 0, int32_t forceLevel = 0)
      : target_(inFlight),
        store_(engine::PreferenceStore::OpenInMemory()),
        loader_(Registered(types_), std::string(KC_SOURCE_DIR) + "/content") {
    engine::Log::SetEchoToStderr(false);
    engine::PreferenceStore::SetActive(store_.get());
    store_->SetInt("PartnerCount", 2);  // the first level's longest chain: three passes
    store_->SetInt("CurrentLevel", levelIndex);
    store_->SetInt("ForceMultiplier", forceLevel);
    engine::UniformRandom::Seed(7);
    auto scene = loader_.LoadScene(app::kMainScenePath);
    if (!scene.Ok()) {
      error_ = engine::ToText(scene.errors);
      return;
    }
    engine_ = std::make_unique<engine::Engine>();
    engine_->LoadScene(std::move(scene.value));
    engine_->Tick(kFrame);
    engine_->Tick(kFrame);
    engine_->ActiveScene().Find("GameSequenceController")->SetActive(false);
    LevelController::Instance()->CurrentLevel()->scoreRequirement = 1 << 30;  // never won
    for (const auto& child : engine_->ActiveScene().Find("Balls")->Children()) balls_.push_back({child->GetComponent<Ball>(), 0, {}});
  }
  ~BallLoopGame() {
    engine_.reset();
    engine::PreferenceStore::SetActive(nullptr);
    engine::Log::SetEchoToStderr(true);
  }

  const std::string& Error() const { return error_; }

  /// Two defenders (the shipped template) in front of the live level's goal, on a ground of
  /// their own, thrown as ragdolls as a qualifying contact throws them; false when the content
  /// has no defender template.
  bool AddRagdolledDefenders() {
    const engine::SceneObject* original = loader_.Library().FindTemplate("templates/opponents/defender.json").Get();
    Level* level = LevelController::Instance()->CurrentLevel();
    if (!original || !level) return false;
    engine::SceneObject& floor = level->Object().CreateChild("RagdollGround");
    floor.SetLayer(9);
    floor.GetTransform().SetLocalPosition({0, -0.5f, 0});
    floor.AddComponent<engine::BoxCollider>().size = {14, 1, 30};
    for (float x : {-1.5f, 1.5f}) {
      engine::SceneObject& defender = engine_->Instantiate(*original, &level->GetTransform());
      defender.GetTransform().SetLocalPosition({x, 0, 9.5f});
      engine_->Tick(kFrame);  // the copy hears the force level from the next announcement
      GameStatsController::Instance()->ForceReloadStatState();
      auto* reporter = defender.GetComponentInChildren<GoalkeeperBallCollider>();
      if (!reporter) return false;
      reporter->OnBallHit.Invoke();  // what a ball's contact raises
      ragdolls_.push_back(defender.GetComponent<EnemyRagdollController>());
    }
    return true;
  }

  /// Whether every defender added is a ragdoll and the level has its goalkeeper.
  bool HasOpponents() const {
    for (const EnemyRagdollController* ragdoll : ragdolls_)
      if (!ragdoll || ragdoll->RagdollAnimator()->Enabled()) return false;
    Level* level = LevelController::Instance()->CurrentLevel();
    return !ragdolls_.empty() && level && level->Object().GetComponentInChildren<GoalkeeperMovementController>();
  }

  /// Tops the balls in flight up to the target (one new ball a frame), then runs the frame.
  void Frame() {
    if (InFlight() < target_)
      D_Framework::Events::EventController::TriggerEvent(D_Framework::Events::ObservedEventType::InputReceived);
    engine_->Tick(kFrame);
  }

  /// Whether every ball of the pool has been taken at least once.
  bool EveryBallTaken() const {
    for (const Tracked& t : balls_)
      if (t.ball->TakeCount() == 0) return false;
    return true;
  }

  /// Balls between their take and their goal or the end of their shot.
  int InFlight() {
    engine::TweenSystem& tweens = engine::TweenSystem::Current();
    int flying = 0;
    for (Tracked& t : balls_) {
      if (t.ball->TakeCount() != t.take) {  // taken again since last looked at
        t.take = t.ball->TakeCount();
        t.shotAtTake = t.ball->TransitionTween();
      }
      if (!t.ball->Object().ActiveSelf() || t.ball->WasScored()) continue;
      const engine::TweenHandle shot = t.ball->TransitionTween();
      if (shot == t.shotAtTake || tweens.IsAlive(shot)) ++flying;
    }
    return flying;
  }

 private:
  struct Tracked {
    Ball* ball;
    uint32_t take = 0;
    engine::TweenHandle shotAtTake;
  };
  static engine::TypeRegistry& Registered(engine::TypeRegistry& registry) {
    app::RegisterContentTypes(registry);
    return registry;
  }

  int target_;
  std::string error_;
  std::unique_ptr<engine::PreferenceStore> store_;
  engine::TypeRegistry types_;
  engine::ContentLoader loader_;
  std::unique_ptr<engine::Engine> engine_;
  std::vector<Tracked> balls_;
  std::vector<EnemyRagdollController*> ragdolls_;
};

}  // namespace

static void BM_BallLoopFrame(benchmark::State& state) {
  const int inFlight = static_cast<int>(state.range(0));
  BallLoopGame game(inFlight);
  if (!game.Error().empty()) {
    state.SkipWithError(game.Error().c_str());
    return;
  }
  // Warm: a minute, and on until every ball of the pool has been taken, passed, shot and given
  // back (with one ball in flight the pool takes minutes to go round), so that the figures below
  // are those of steady play and not of a ball's first use.
  constexpr int kMaxWarmFrames = 60 * 60 * 30;
  int warmFrames = 0;
  while (warmFrames < 60 * 60 || (!game.EveryBallTaken() && warmFrames < kMaxWarmFrames)) {
    game.Frame();
    ++warmFrames;
  }
  if (!game.EveryBallTaken()) {
    state.SkipWithError("some pooled ball was never taken in half an hour of play");
    return;
  }

  int64_t flyingSum = 0;
  for (auto _ : state) {
    game.Frame();
    flyingSum += game.InFlight();
  }
  state.counters["warm_frames"] = warmFrames;
  state.counters["balls_in_flight"] = static_cast<double>(flyingSum) / static_cast<double>(state.iterations());

  // Allocations over a minute of further play, counted outside the timed loop.
  constexpr int kCountedFrames = 60 * 60;
  const BallLoopCounts before = BallLoopCounts::Current();
  const uint64_t allocationsBefore = bench::AllocationCount();
  for (int i = 0; i < kCountedFrames; ++i) game.Frame();
  bench::ReportAllocationsPer(state, allocationsBefore, kCountedFrames, "allocs/frame");
  const BallLoopCounts& after = BallLoopCounts::Current();
  state.counters["shots/min"] = static_cast<double>(after.goals - before.goals + after.misses - before.misses);
}
BENCHMARK(BM_BallLoopFrame)->Arg(1)->Arg(20)->Unit(benchmark::kMicrosecond);

// The second level (five kickers, the goalkeeper before the goal) at force level 2, where
// contacts knock the goalkeeper down, with two defenders lying as ragdolls and 20 balls in flight.
static void BM_OpponentsLevelFrame(benchmark::State& state) {
  BallLoopGame game(20, 1, 2);
  if (!game.Error().empty()) {
    state.SkipWithError(game.Error().c_str());
    return;
  }
  if (!game.AddRagdolledDefenders() || !game.HasOpponents()) {
    state.SkipWithError("the second level lacks its goalkeeper, or the defenders did not become ragdolls");
    return;
  }
  constexpr int kMaxWarmFrames = 60 * 60 * 30;
  int warmFrames = 0;
  while (warmFrames < 60 * 60 || (!game.EveryBallTaken() && warmFrames < kMaxWarmFrames)) {
    game.Frame();
    ++warmFrames;
  }
  for (auto _ : state) game.Frame();
  state.counters["warm_frames"] = warmFrames;

  constexpr int kCountedFrames = 60 * 60;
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
