#pragma once
// The shipped game kept at a steady number of balls in flight, for benchmarks and for the test of
// steady frames' allocations: the real content, physics and tweens, a fresh in-memory preference
// store, the level of a chosen template at a chosen force level, its input stream switched off so
// that the caller keeps the balls in the air: a ball counts from its take until it scores, is
// saved or its shot ends. The level never ends (it asks for more goals than are ever scored).
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/GameRun.h"
#include "framework/core/events/EventController.h"
#include "game/kicking/Ball.h"
#include "game/kicking/PoolController.h"
#include "game/level/LevelController.h"
#include "game/opponents/EnemyRagdollController.h"
#include "game/opponents/GoalkeeperBallCollider.h"
#include "game/opponents/GoalkeeperMovementController.h"
#include "game/progress/GameStatsController.h"
#include "platform/content/ContentLoader.h"
#include "platform/core/Log.h"
#include "platform/core/UniformRandom.h"
#include "platform/physics/BoxCollider.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/tween/TweenSystem.h"

namespace bench {

constexpr float kFrame = 1.0f / 60.0f;

/// The shipped game with the level of template `levelIndex` live at force level `forceLevel`,
/// kept at `inFlight` balls in the air. The ball pool holds at least `minBallPool` copies: a larger
/// pool than authored is made in the scene loaded (the content is not touched) when more balls fly
/// than the shipped pool holds.
class ShippedLevelPlay {
 public:
  explicit ShippedLevelPlay(int inFlight, int32_t levelIndex = 0, int32_t forceLevel = 0, int32_t minBallPool = 0)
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
    if (!EnsureBallPool(*scene.value, minBallPool)) return;
    engine_ = std::make_unique<engine::Engine>();
    engine_->LoadScene(std::move(scene.value));
    engine_->Tick(kFrame);
    engine_->Tick(kFrame);
    engine_->ActiveScene().Find("GameSequenceController")->SetActive(false);
    LevelController::Instance()->CurrentLevel()->scoreRequirement = 1 << 30;  // never won
    for (const auto& child : engine_->ActiveScene().Find("Balls")->Children())
      balls_.push_back({child->GetComponent<Ball>(), 0, {}});
  }
  ~ShippedLevelPlay() {
    engine_.reset();
    engine::PreferenceStore::SetActive(nullptr);
    engine::Log::SetEchoToStderr(true);
  }

  ShippedLevelPlay(const ShippedLevelPlay&) = delete;
  ShippedLevelPlay& operator=(const ShippedLevelPlay&) = delete;

  /// What kept the game from starting; empty when it runs.
  const std::string& Error() const { return error_; }

  engine::Engine& Engine() { return *engine_; }

  /// Balls in the pool.
  int BallCount() const { return static_cast<int>(balls_.size()); }

  /// Plays a minute, and on until every ball of the pool has been taken, passed, shot and given
  /// back (with one ball in flight the pool takes minutes to go round), at most half an hour of
  /// game: afterwards frames are those of steady play and not of a ball's first use. Returns the
  /// frames played; false in `everyBallTaken` when some ball was never taken.
  int WarmUp(bool& everyBallTaken) {
    constexpr int kMinFrames = 60 * 60;
    constexpr int kMaxFrames = 60 * 60 * 30;
    int frames = 0;
    while (frames < kMinFrames || (!EveryBallTaken() && frames < kMaxFrames)) {
      Frame();
      ++frames;
    }
    everyBallTaken = EveryBallTaken();
    return frames;
  }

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
  /// Makes the pool of ball copies at least `size` large in the loaded, not yet live scene.
  bool EnsureBallPool(engine::Scene& scene, int32_t size) {
    engine::SceneObject* pools = scene.Find("PoolController");
    PoolController* pool = pools ? pools->GetComponent<PoolController>() : nullptr;
    if (!pool || pool->itemsToPool.empty()) {
      error_ = "the main scene has no PoolController with a ball pool";
      return false;
    }
    int32_t& amount = pool->itemsToPool.front().pooledAmount;
    amount = std::max(amount, size);
    return true;
  }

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

}  // namespace bench
