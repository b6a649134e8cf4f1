#pragma once
// A code-built world for the ball loop: the pools (balls with body, trail and effects; the four
// popups on a canvas seen by a main camera), and on demand a level made from a template by
// LevelController, with GameStatsController over tables made here and an in-memory store.
// The game's types are registered for the scene's lifetime, so instantiated copies have their
// references pointed into the copy. One frame is one physics step (0.02 s).

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "framework/core/events/EventController.h"
#include "game/GameTypes.h"
#include "game/kicking/Ball.h"
#include "game/kicking/BallKickController.h"
#include "game/kicking/BallLoopCounts.h"
#include "game/kicking/BallTrailController.h"
#include "game/kicking/KickData.h"
#include "game/kicking/LevelKickController.h"
#include "game/kicking/PoolController.h"
#include "game/kicking/ScoreTrigger.h"
#include "game/level/Level.h"
#include "game/level/LevelController.h"
#include "game/progress/GameStatsController.h"
#include "game/ui/MissPopup.h"
#include "game/ui/MoneyPopup.h"
#include "game/ui/TargetHitPopup.h"
#include "platform/camera/Camera.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ParticleEffect.h"
#include "platform/ui/TrailRenderer.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiText.h"
#include "tests/support/TestLog.h"

namespace ball_loop_test {

using engine::SceneObject;
using engine::Vector3;
using PooledType = PoolController::PooledObjectType;

/// Seconds per frame: one physics step each.
inline constexpr float kFrame = 0.02f;

/// An upgrade table whose entry k is {data[k], price}, the last one priced -1.
inline std::shared_ptr<UpgradeValueStorage> MakeTable(const std::string& name, const std::vector<float>& data,
                                                      float price = 10) {
  auto table = std::make_shared<UpgradeValueStorage>();
  table->SetName(name);
  for (size_t k = 0; k < data.size(); ++k) table->elements.push_back({data[k], k + 1 == data.size() ? -1.0f : price});
  return table;
}

/// The shape of the code-built level template.
struct LevelLayout {
  int kickers = 4;
  /// Kickers (by index) that get no head kick point.
  std::vector<int> withoutHead;
  float ballDisableDelay = 6;
  int32_t scoreRequirement = 3;
  /// Partner table data; 0 passes first.
  std::vector<float> partnerData{0, 2, 3};
  /// Force and accuracy table data.
  std::vector<float> forceData{0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24};
  std::vector<float> accuracyData{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
};

class BallLoopScene : public ::testing::Test {
 protected:
  BallLoopScene() : store(engine::PreferenceStore::OpenInMemory()) {
    engine::PreferenceStore::SetActive(store.get());
    RegisterGameTypes(types);
    engine.System<engine::PhysicsWorld>();
    engine.System<engine::TweenSystem>();
    engine.CreateObject("Main Camera").AddComponent<engine::Camera>();
    canvas = &engine.CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
  }
  ~BallLoopScene() override { engine::PreferenceStore::SetActive(nullptr); }

  // --- Pools --------------------------------------------------------------------------------

  /// The five pools: `balls` balls and `popups` of each popup kind.
  PoolController& MakePools(int balls = 6, int popups = 4) {
    ballTemplate = MakeBallTemplate();
    popupTemplates.clear();
    popupTemplates.push_back(MakePopupTemplate<MoneyPopup>("MoneyPopup"));
    popupTemplates.push_back(MakePopupTemplate<MoneyPopup>("EliteMoneyPopup"));
    popupTemplates.push_back(MakePopupTemplate<TargetHitPopup>("TargetPopup"));
    popupTemplates.push_back(MakePopupTemplate<MissPopup>("MissPopup"));
    SceneObject& ballParent = engine.CreateObject("Balls");
    SceneObject& object = engine.CreateObject("Pools");
    object.SetActive(false);
    PoolController& pools = object.AddComponent<PoolController>();
    pools.itemsToPool.push_back(Item(*ballTemplate, balls, ballParent));
    for (const auto& popup : popupTemplates) pools.itemsToPool.push_back(Item(*popup, popups, *canvas));
    object.SetActive(true);
    return pools;
  }

  /// A ball from the pool, reset and placed at `position`, with shots aimed at `target`.
  Ball& TakeBall(const Vector3& position, const Vector3& target = {0, 0, 10}) {
    SceneObject* object = PoolController::Instance()->GetPooledElement(PooledType::Ball);
    EXPECT_NE(object, nullptr) << "the ball pool is exhausted";
    Ball& ball = *object->GetComponent<Ball>();
    ball.ResetBallState();
    ball.InitializeTargetPosition(target);
    object->GetTransform().SetPosition(position);
    return ball;
  }

  /// The copies of pool `type` that are in use.
  std::vector<SceneObject*> InUse(PooledType type) {
    std::vector<SceneObject*> active;
    const char* parent = type == PooledType::Ball ? "Balls" : "Canvas";
    for (const auto& child : engine.ActiveScene().Find(parent)->Children())
      if (child->ActiveSelf() && child->Name().rfind(PoolName(type), 0) == 0) active.push_back(child.get());
    return active;
  }
  int InUseCount(PooledType type) { return static_cast<int>(InUse(type).size()); }
  /// Error lines written so far.
  int ErrorCount() const {
    int errors = 0;
    for (const auto& line : log.Lines()) errors += line.level == engine::LogLevel::Error ? 1 : 0;
    return errors;
  }

  // --- Level --------------------------------------------------------------------------------

  /// The level template, LevelController and GameStatsController (loading the store as it is
  /// now), then the level itself and one frame so that its spawner has the stats.
  void MakeLevel(const LevelLayout& layout = {}) {
    layoutUsed = layout;
    kickData = std::make_shared<KickData>();
    levelTemplate = MakeLevelTemplate(layout);

    SceneObject& levelsObject = engine.CreateObject("LevelController");
    levelsObject.SetActive(false);
    levels = &levelsObject.AddComponent<LevelController>();
    levels->levelPrefabs.push_back(levelTemplate->GetHandle());
    levelsObject.SetActive(true);

    SceneObject& statsObject = engine.CreateObject("GameStatsController");
    statsObject.SetActive(false);
    stats = &statsObject.AddComponent<GameStatsController>();
    stats->forceUpgradeValueStorages = {MakeTable("Force", layout.forceData)};
    stats->accuracyUpgradeValueStorages = {MakeTable("Accuracy", layout.accuracyData)};
    stats->partnerUpgradeValueStorages = {MakeTable("Partner", layout.partnerData)};
    statsObject.SetActive(true);

    levels->CreateLevel();
    Frames(1);
  }

  /// The live level's spawner, kickers and goal.
  LevelKickController& Spawner() { return *levels->CurrentLevel()->GetComponent<LevelKickController>(); }
  BallKickController& Kicker(int index) { return *Spawner().ballKickControllers.at(static_cast<size_t>(index)).Get(); }
  SceneObject& Find(const std::string& pathInLevel) {
    return *levels->CurrentLevel()->Object().FindChildByPath(pathInLevel);
  }

  /// One kick request on the bus.
  static void RaiseInput() {
    D_Framework::Events::EventController::TriggerEvent(D_Framework::Events::ObservedEventType::InputReceived);
  }

  // --- Time ---------------------------------------------------------------------------------

  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine.Tick(kFrame);
  }
  void RunFor(double seconds) {
    const double end = engine.GameTime() + seconds;
    while (engine.GameTime() + 1e-6 < end) engine.Tick(kFrame);
  }

  testing_support::QuietCapture log;
  std::unique_ptr<engine::PreferenceStore> store;
  engine::TypeRegistry types;
  std::unique_ptr<SceneObject> ballTemplate;
  std::vector<std::unique_ptr<SceneObject>> popupTemplates;
  std::unique_ptr<SceneObject> levelTemplate;
  std::shared_ptr<KickData> kickData;
  LevelLayout layoutUsed;
  engine::Engine engine;
  SceneObject* canvas = nullptr;
  LevelController* levels = nullptr;
  GameStatsController* stats = nullptr;

  /// A kick point named `name` on `kicker` at `at`: a small trigger sphere.
  static BallKickPoint& KickPoint(SceneObject& kicker, const char* name, const Vector3& at) {
    SceneObject& point = kicker.CreateChild(name);
    point.GetTransform().SetLocalPosition(at);
    engine::SphereCollider& volume = point.AddComponent<engine::SphereCollider>();
    volume.radius = 0.3f;
    volume.isTrigger = true;
    return point.AddComponent<BallKickPoint>();
  }

 private:
  static const char* PoolName(PooledType type) {
    switch (type) {
      case PooledType::Ball:
        return "Ball";
      case PooledType::MoneyPopup:
        return "MoneyPopup";
      case PooledType::EliteMoneyPopup:
        return "EliteMoneyPopup";
      case PooledType::TargetPopup:
        return "TargetPopup";
      case PooledType::MissPopup:
        return "MissPopup";
    }
    return "";
  }

  static PoolController::PoolItem Item(const SceneObject& original, int amount, SceneObject& parent) {
    PoolController::PoolItem item;
    item.pooledObject = &original;
    item.pooledAmount = amount;
    item.parent = &parent.GetTransform();
    return item;
  }

  static std::unique_ptr<SceneObject> MakeBallTemplate() {
    auto ball = SceneObject::CreateDetached("Ball");
    ball->AddComponent<engine::Rigidbody>().angularDrag = 0.05f;
    ball->AddComponent<engine::SphereCollider>().radius = 0.25f;
    ball->AddComponent<Ball>();
    ball->AddComponent<engine::TrailRenderer>();
    SceneObject& smoke = ball->CreateChild("Smoke");
    smoke.AddComponent<engine::ParticleEffect>().loop = true;
    SceneObject& fire = ball->CreateChild("Fire");
    fire.AddComponent<engine::ParticleEffect>().loop = true;
    BallTrailController& trail = ball->AddComponent<BallTrailController>();
    trail.smokeParticleSystemParent = &smoke;
    trail.fireParticleSystemParent = &fire;
    return ball;
  }

  template <class Popup>
  static std::unique_ptr<SceneObject> MakePopupTemplate(const char* name) {
    auto popup = SceneObject::CreateDetached(name);
    popup->AddComponent<engine::UiRect>().SetSizeDelta({200, 80});
    popup->AddComponent<engine::UiText>().text = name;
    Popup& component = popup->AddComponent<Popup>();
    if constexpr (std::is_same_v<Popup, TargetHitPopup>) {
      component.scaleTransitionData.endValue = 1;
      component.scaleTransitionData.transitionDuration = 0.2f;
    } else {
      component.transitionData.endValue = {0, 100};
      component.transitionData.transitionDuration = 1;
      component.fadeTransitionData.transitionDuration = 0.5f;
    }
    return popup;
  }

  // Kickers stand side by side along x, 3 apart, facing +z; the goal is 18 ahead of kicker 0.
  std::unique_ptr<SceneObject> MakeLevelTemplate(const LevelLayout& layout) {
    auto root = SceneObject::CreateDetached("Level");
    Level& level = root->AddComponent<Level>();
    level.scoreRequirement = layout.scoreRequirement;
    level.levelStartDelay = 0;
    SceneObject& drop = root->CreateChild("BallPosition");
    drop.GetTransform().SetLocalPosition({0, 3, 0});
    SceneObject& target = root->CreateChild("BallTarget");
    target.GetTransform().SetLocalPosition({0, 1, 20.5f});
    SceneObject& goal = root->CreateChild("Goal");
    goal.GetTransform().SetLocalPosition({0, 1, 18});
    engine::BoxCollider& goalVolume = goal.AddComponent<engine::BoxCollider>();
    goalVolume.size = {8, 4, 4};
    goalVolume.isTrigger = true;
    goal.AddComponent<ScoreTrigger>();

    LevelKickController& spawner = root->AddComponent<LevelKickController>();
    spawner.ballPosition = &drop.GetTransform();
    spawner.ballTarget = &target.GetTransform();
    spawner.ballDisableDelay = layout.ballDisableDelay;
    spawner.levelKickData = kickData;
    for (int k = 0; k < layout.kickers; ++k) {
      SceneObject& kicker = root->CreateChild("Kicker " + std::to_string(k));
      kicker.GetTransform().SetLocalPosition({3.0f * static_cast<float>(k), 0, 0});
      kicker.AddComponent<engine::Animator>();
      SceneObject& decision = kicker.CreateChild("Decision");
      engine::BoxCollider& volume = decision.AddComponent<engine::BoxCollider>();
      volume.size = {1.5f, 2, 1.5f};
      volume.center = {0, 1, 0};
      volume.isTrigger = true;
      decision.AddComponent<BallKickTrigger>();
      BallKickController& controller = kicker.AddComponent<BallKickController>();
      controller.ballKickPoint = &KickPoint(kicker, "Foot", {0, 0.3f, 0});
      bool head = std::find(layout.withoutHead.begin(), layout.withoutHead.end(), k) == layout.withoutHead.end();
      if (head) controller.ballHeadKickPoint = &KickPoint(kicker, "Head", {0, 1.8f, 0});
      spawner.ballKickControllers.emplace_back(&controller);
    }
    return root;
  }
};

}  // namespace ball_loop_test
