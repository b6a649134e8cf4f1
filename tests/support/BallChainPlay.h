#pragma once
// Plays the shipped content's kicker chain with fixed upgrades and a fixed seed, and records the
// road of every ball: its passes and shots, how it ended, and the kick animations the kickers
// played. The level asks for more goals than are ever scored, so the upgrades stay as set; kick
// requests come at a fixed interval instead of from the input sequence.
//
// Balls are watched once a frame, through what a Ball shows of itself: a new pass handle is a
// pass, a new shot handle a shot, and its outcome in the ball counts says how it ended. A frame
// holds at most one physics step at 60 frames a second, so no kick goes unseen.

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/GameRun.h"
#include "framework/core/events/EventController.h"
#include "game/kicking/Ball.h"
#include "game/kicking/BallKickController.h"
#include "game/kicking/LevelKickController.h"
#include "game/level/GameSequenceController.h"
#include "game/level/Level.h"
#include "game/level/LevelController.h"
#include "game/progress/SavedKeys.h"
#include "platform/animation/Animator.h"
#include "platform/content/ContentLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/UniformRandom.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/tween/TweenSystem.h"
#include "tests/support/TestLog.h"

namespace testing_support {

/// What a chain play is asked to do.
struct ChainPlaySettings {
  /// The saved level index (0 the first template).
  int32_t levelIndex = 0;
  /// The saved upgrade levels.
  int32_t forceLevel = 0;
  int32_t accuracyLevel = 0;
  int32_t partnerLevel = 0;
  uint32_t seed = 1;
  /// Kick requests made, one every `interval` seconds.
  int balls = 100;
  double interval = 0.5;
  /// The content folder.
  std::string contentDir;
};

/// The road of one ball, one take from the pool.
struct BallRoad {
  int passes = 0;
  int shots = 0;
  bool scored = false;
  bool missed = false;
  /// Hit back by an opponent and not scored afterwards.
  bool saved = false;
  /// Hit back by an opponent at some time (a saved ball may come back into the chain).
  bool everSaved = false;
  /// Passes before the first shot (-1 while there was none).
  int passesBeforeShot = -1;
  /// Given back to the pool with no goal, no miss and no save.
  bool vanished = false;
  /// Still in play when the play stopped.
  bool unfinished = false;
  /// The ball's height when it went back to the pool (or when the play stopped).
  float lastY = 0;
  /// The most downward body velocity seen while a pass drove the ball.
  float lowestPassVelocityY = 0;
};

/// The kick animations one kicker played.
struct KickerAnimations {
  int kick = 0;
  int kickHead = 0;
};

/// Everything a chain play saw.
struct ChainPlayReport {
  /// Passes before the shot on the live level, as its spawner set the chain up.
  int32_t partnerCount = 0;
  /// The stat level the kickers were told.
  int32_t statLevel = 0;
  std::vector<BallRoad> roads;
  /// By kicker index: what the kickers' animators recorded.
  std::vector<KickerAnimations> kickers;
  /// By kicker index: where the kickers received the balls they kicked on (at the foot, or at
  /// the head), as the ball's height when its next flight began shows.
  std::vector<KickerAnimations> received;
  /// Error lines the play logged.
  std::vector<std::string> errors;

  /// How many balls made exactly `passes` passes.
  std::map<int, int> PassHistogram() const {
    std::map<int, int> histogram;
    for (const BallRoad& road : roads) ++histogram[road.passes];
    return histogram;
  }
  int Count(bool BallRoad::*flag) const {
    return static_cast<int>(std::count_if(roads.begin(), roads.end(), [flag](const BallRoad& r) { return r.*flag; }));
  }
};

/// The index of the spawner's kicker standing nearest to `position` along the pitch.
inline size_t NearestKicker(const LevelKickController& spawner, const engine::Vector3& position) {
  size_t nearest = 0;
  float best = 0;
  for (size_t k = 0; k < spawner.ballKickControllers.size(); ++k) {
    const BallKickController* kicker = spawner.ballKickControllers[k].Get();
    if (!kicker) continue;
    const engine::Vector3 d = kicker->GetTransform().Position() - position;
    const float distance = d.x * d.x + d.z * d.z;
    if (k == 0 || distance < best) {
      nearest = k;
      best = distance;
    }
  }
  return nearest;
}

/// Plays as `settings` say and reports; setting-up problems land in `errors`.
inline ChainPlayReport PlayChain(const ChainPlaySettings& settings) {
  ChainPlayReport report;
  QuietCapture log;
  std::unique_ptr<engine::PreferenceStore> store = engine::PreferenceStore::OpenInMemory();
  engine::PreferenceStore::SetActive(store.get());
  store->SetInt(CURRENT_LEVEL_INDEX_PREFS_KEY, settings.levelIndex);
  store->SetInt(FORCE_MULTIPLIER_PREFS_KEY, settings.forceLevel);
  store->SetInt(ACCURACY_MULTIPLIER_PREFS_KEY, settings.accuracyLevel);
  store->SetInt(PARTNER_COUNT_PREFS_KEY, settings.partnerLevel);
  {
    engine::TypeRegistry types;
    app::RegisterContentTypes(types);
    engine::ContentLoader loader(types, std::filesystem::path(settings.contentDir));
    engine::Engine engine;
    engine::UniformRandom::Seed(settings.seed);
    auto scene = loader.LoadScene(app::kMainScenePath);
    if (!scene.Ok()) {
      report.errors.push_back(engine::ToText(scene.errors));
      engine::PreferenceStore::SetActive(nullptr);
      return report;
    }
    engine.LoadScene(std::move(scene.value));
    constexpr float kFrame = 1.0f / 60.0f;
    // Between the kickers' foot and head kick points.
    constexpr float kHeadHeight = 1.1f;
    engine.Tick(kFrame);  // the level is made on the first frame
    engine.Tick(kFrame);  // and its spawner learns the stats on its own first frame
    Level* level = LevelController::Instance() ? LevelController::Instance()->CurrentLevel() : nullptr;
    engine::SceneObject* sequenceObject = engine.ActiveScene().Find("GameSequenceController");
    GameSequenceController* sequence =
        sequenceObject ? sequenceObject->GetComponent<GameSequenceController>() : nullptr;
    engine::SceneObject* pool = engine.ActiveScene().Find("Balls");
    LevelKickController* spawner = level ? level->GetComponent<LevelKickController>() : nullptr;
    if (!level || !sequence || !pool || !spawner) {
      report.errors.push_back("the main scene has no live level, input sequence or ball pool");
      engine::PreferenceStore::SetActive(nullptr);
      return report;
    }
    sequence->autoInputInterval = 1e9f;  // the play makes every kick request itself
    level->scoreRequirement = 1 << 30;
    report.partnerCount = spawner->PartnerCount();
    report.received.resize(spawner->ballKickControllers.size());

    struct Watch {
      Ball* ball = nullptr;
      uint32_t take = 0;
      int road = -1;  // index into report.roads, -1 while not in play
      engine::TweenHandle pass, shot;
      bool active = false;
    };
    std::vector<Watch> watches;
    for (const auto& child : pool->Children())
      if (Ball* ball = child->GetComponent<Ball>()) {
        Watch w;
        w.ball = ball;
        w.take = ball->TakeCount();
        watches.push_back(w);
      }
    engine::TweenSystem& tweens = engine::TweenSystem::Current();

    auto finish = [&report](Watch& w, bool stillInPlay) {
      if (w.road < 0) return;
      BallRoad& road = report.roads[static_cast<size_t>(w.road)];
      road.lastY = w.ball->GetTransform().Position().y;
      if (!road.scored && !road.missed && !road.saved) (stillInPlay ? road.unfinished : road.vanished) = true;
      w.road = -1;
    };
    auto look = [&](Watch& w) {
      if (w.ball->TakeCount() != w.take) {  // taken again since the last look
        finish(w, false);
        w.take = w.ball->TakeCount();
        w.road = static_cast<int>(report.roads.size());
        report.roads.emplace_back();
        w.pass = w.ball->PassTween();
        w.shot = w.ball->TransitionTween();
      }
      const bool active = w.ball->Object().ActiveInHierarchy();
      if (w.road < 0) return;
      BallRoad& road = report.roads[static_cast<size_t>(w.road)];
      const bool passed = !(w.ball->PassTween() == w.pass);
      const bool shot = !(w.ball->TransitionTween() == w.shot);
      if (passed || shot) {
        // The ball left from about where it was received, by the kicker nearest to it.
        const engine::Vector3 at = w.ball->GetTransform().Position();
        const size_t kicker = NearestKicker(*spawner, at);
        ++(at.y > kHeadHeight ? report.received[kicker].kickHead : report.received[kicker].kick);
      }
      if (passed) {
        w.pass = w.ball->PassTween();
        ++road.passes;
      }
      if (shot) {
        w.shot = w.ball->TransitionTween();
        if (road.shots++ == 0) road.passesBeforeShot = road.passes;
      }
      if (tweens.IsAlive(w.pass))
        if (const engine::Rigidbody* body = w.ball->Body())
          road.lowestPassVelocityY = std::min(road.lowestPassVelocityY, body->Velocity().y);
      const BallOutcome outcome = w.ball->Outcome();
      road.scored = outcome == BallOutcome::Goal;
      road.missed = outcome == BallOutcome::Miss;
      road.saved = outcome == BallOutcome::Save;
      road.everSaved = road.everSaved || road.saved;
      if (w.active && !active) finish(w, false);
      w.active = active;
    };

    double nextRequest = engine.GameTime();
    int requested = 0;
    const double stopAt = nextRequest + settings.interval * settings.balls + 12.0;
    while (engine.GameTime() < stopAt) {
      if (requested < settings.balls && engine.GameTime() + 1e-6 >= nextRequest) {
        D_Framework::Events::EventController::TriggerEvent(D_Framework::Events::ObservedEventType::InputReceived);
        ++requested;
        nextRequest += settings.interval;
        for (Watch& w : watches) look(w);  // the new ball starts its road before it moves
      }
      engine.Tick(kFrame);
      for (Watch& w : watches) look(w);
      const bool allDone =
          requested == settings.balls && std::none_of(watches.begin(), watches.end(), [&report](const Watch& w) {
            if (w.road < 0) return false;
            const BallRoad& r = report.roads[static_cast<size_t>(w.road)];
            return !r.scored && !r.missed && !r.saved;
          });
      if (allDone) break;
    }
    for (Watch& w : watches) finish(w, true);

    for (const auto& kicker : spawner->ballKickControllers) {
      KickerAnimations counts;
      if (const BallKickController* live = kicker.Get())
        if (const engine::Animator* animator = live->GetComponent<engine::Animator>()) {
          counts.kick = animator->TriggerCount(BallKickController::BALL_KICK_TRIGGER_NAME);
          counts.kickHead = animator->TriggerCount(BallKickController::BALL_HEAD_KICK_TRIGGER_NAME);
        }
      report.kickers.push_back(counts);
    }
    report.statLevel = std::min(settings.forceLevel, settings.accuracyLevel);
  }
  for (const auto& line : log.Lines())
    if (line.level == engine::LogLevel::Error) report.errors.push_back(line.text);
  engine::PreferenceStore::SetActive(nullptr);
  return report;
}

}  // namespace testing_support
