// The ball loop on the shipped content, headless, with fixed seeds: whether the tuning makes a
// game of it (accuracy decides goals, force shortens flights, partners lengthen the chain), and
// the first level's goal reactions as the content wires them.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/GameRun.h"
#include "framework/core/events/EventController.h"
#include "game/kicking/Ball.h"
#include "game/kicking/BallLoopCounts.h"
#include "game/kicking/LevelKickController.h"
#include "game/level/LevelController.h"
#include "game/progress/GameStatsController.h"
#include "game/ui/ScaleController.h"
#include "platform/core/UniformRandom.h"
#include "platform/ui/UiText.h"
#include "tests/support/ShippedContentFixture.h"

namespace {

using engine::SceneObject;

// The first level's top accuracy step, and the force step the tuning tests buy up to.
constexpr int32_t kTopAccuracyLevel = 3;
constexpr int32_t kTopLevel = 4;

/// What became of one ball.
struct Outcome {
  bool decided = false;
  bool scored = false;
  /// Hit back by an opponent (the first level's defenders stand before its goal).
  bool saved = false;
  /// Game seconds from the kick request to the goal or the end of the shot.
  double seconds = 0;
  /// Where along x the ball was when its shot began.
  float shotFromX = 0;
  /// Game seconds from the kick request to the start of the shot.
  double shotAt = 0;
};

class ShippedBallLoopTest : public testing_support::ShippedContentFixture {
 protected:
  /// Starts the first level with the given saved upgrade levels and seed. With `ownInputs` the
  /// automatic input stream is switched off (the test sends every kick request itself) and the
  /// level asks for more goals than any test scores, so the upgrades are never reset.
  void Start(uint32_t seed, int32_t force, int32_t accuracy, int32_t partner, bool ownInputs = true) {
    store->SetInt(FORCE_MULTIPLIER_PREFS_KEY, force);
    store->SetInt(ACCURACY_MULTIPLIER_PREFS_KEY, accuracy);
    store->SetInt(PARTNER_COUNT_PREFS_KEY, partner);
    engine::UniformRandom::Seed(seed);
    ASSERT_TRUE(LoadMainScene());
    engine.Tick(kFrame);  // the level is made on the first frame
    engine.Tick(kFrame);  // and its spawner learns the stats on its own first frame
    ASSERT_NE(Level(), nullptr);
    if (!ownInputs) return;
    engine.ActiveScene().Find("GameSequenceController")->SetActive(false);
    Level()->scoreRequirement = 1000;
  }

  ::Level* Level() const { return LevelController::Instance()->CurrentLevel(); }
  LevelKickController& Spawner() const { return *Level()->GetComponent<LevelKickController>(); }
  int ActiveKickers() const {
    int active = 0;
    for (const auto& kicker : Spawner().ballKickControllers) active += kicker->Object().ActiveSelf() ? 1 : 0;
    return active;
  }

  /// Sends one kick request and plays until its ball scores, is saved or its shot ends.
  Outcome PlayOneBall(double limit = 12) {
    const BallLoopCounts before = BallLoopCounts::Current();
    const double start = engine.GameTime();
    std::vector<uint32_t> takes;
    for (const auto& child : engine.ActiveScene().Find("Balls")->Children())
      takes.push_back(child->GetComponent<Ball>()->TakeCount());
    D_Framework::Events::EventController::TriggerEvent(D_Framework::Events::ObservedEventType::InputReceived);
    const Ball* ball = nullptr;
    size_t index = 0;
    for (const auto& child : engine.ActiveScene().Find("Balls")->Children())
      if (child->GetComponent<Ball>()->TakeCount() != takes[index++]) ball = child->GetComponent<Ball>();
    if (!ball) return {};
    Outcome outcome;
    bool shot = false;
    while (engine.GameTime() - start < limit) {
      engine.Tick(kFrame);
      if (!shot && !ball->TransitionTween().IsEmpty()) {
        shot = true;
        outcome.shotFromX = ball->GetTransform().Position().x;
        outcome.shotAt = engine.GameTime() - start;
      }
      const BallLoopCounts& now = BallLoopCounts::Current();
      if (now.goals != before.goals || now.misses != before.misses || now.saves != before.saves) {
        outcome.decided = true;
        outcome.scored = now.goals != before.goals;
        outcome.saved = now.saves != before.saves;
        outcome.seconds = engine.GameTime() - start;
        return outcome;
      }
    }
    return outcome;
  }
  /// The x of kicker `index` of the live level.
  float KickerX(int index) const {
    return Spawner().ballKickControllers.at(static_cast<size_t>(index))->GetTransform().Position().x;
  }

  /// Plays `count` balls one after the other.
  std::vector<Outcome> PlayBalls(int count) {
    std::vector<Outcome> outcomes;
    for (int i = 0; i < count; ++i) {
      outcomes.push_back(PlayOneBall());
      EXPECT_TRUE(outcomes.back().decided) << "ball " << i << " neither scored, was saved nor ended its shot";
      engine.Tick(kFrame);
    }
    return outcomes;
  }
  static int Goals(const std::vector<Outcome>& outcomes) {
    int goals = 0;
    for (const Outcome& o : outcomes) goals += o.scored ? 1 : 0;
    return goals;
  }
  static double MeanSeconds(const std::vector<Outcome>& outcomes) {
    double sum = 0;
    for (const Outcome& o : outcomes) sum += o.seconds;
    return outcomes.empty() ? 0 : sum / static_cast<double>(outcomes.size());
  }
  /// The mean flight time of the shots that scored, from the shot to the goal: the drop and the
  /// passes, whose times are drawn, are left out.
  static double MeanShotSeconds(const std::vector<Outcome>& outcomes) {
    double sum = 0;
    int goals = 0;
    for (const Outcome& o : outcomes)
      if (o.scored) {
        sum += o.seconds - o.shotAt;
        ++goals;
      }
    return goals == 0 ? 0 : sum / goals;
  }
  std::vector<SceneObject*> ShownPopups(const char* namePrefix) {
    std::vector<SceneObject*> shown;
    for (const auto& child : engine.ActiveScene().Find("Canvas/Popups")->Children())
      if (child->ActiveSelf() && child->Name().rfind(namePrefix, 0) == 0) shown.push_back(child.get());
    return shown;
  }
};

class AccuracyTuningTest : public ShippedBallLoopTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(AccuracyTuningTest, ARealShareScoresAtTheStartAndMostScoreAtTheTop) {
  // A casual game pays off early: the first level's starting accuracy already scores a good share
  // of its shots, and its top step scores most of them.
  constexpr int kBalls = 30;
  Start(GetParam(), 0, 0, 0);
  const int atZero = Goals(PlayBalls(kBalls));
  RecordProperty("goalsAtAccuracyZero", atZero);
  EXPECT_GE(atZero, kBalls / 3) << atZero << " of " << kBalls << " scored at accuracy level 0";

  GameStatsController& stats = *GameStatsController::Instance();
  ASSERT_TRUE(stats.TryChangeGoldCount(1000));
  for (int step = 0; step < kTopAccuracyLevel; ++step)
    ASSERT_TRUE(stats.TryBuyStatUpgrade(GameStatType::Accuracy, 0)) << "step " << step;
  ASSERT_EQ(stats.GetStatLevel(GameStatType::Accuracy), kTopAccuracyLevel);
  const int atTop = Goals(PlayBalls(kBalls));
  RecordProperty("goalsAtTopAccuracy", atTop);
  EXPECT_GT(atTop, kBalls * 3 / 4) << atTop << " of " << kBalls << " scored at the top accuracy level";
  EXPECT_GT(atTop, atZero);
}

INSTANTIATE_TEST_SUITE_P(Seeds, AccuracyTuningTest, ::testing::Values(11u, 12u, 13u));

TEST_F(ShippedBallLoopTest, HigherForceShortensTheFlights) {
  Start(21, 0, kTopLevel, 0);
  const std::vector<Outcome> slow = PlayBalls(8);
  const Ball* ball = nullptr;
  for (const auto& child : engine.ActiveScene().Find("Balls")->Children())
    if (child->ActiveSelf()) ball = child->GetComponent<Ball>();
  ASSERT_NE(ball, nullptr);
  EXPECT_FLOAT_EQ(ball->TransitionTweenDuration(), 1.5f);

  GameStatsController& stats = *GameStatsController::Instance();
  ASSERT_TRUE(stats.TryChangeGoldCount(1000));
  for (int step = 0; step < kTopLevel; ++step) ASSERT_TRUE(stats.TryBuyStatUpgrade(GameStatType::Force, 0));
  const std::vector<Outcome> fast = PlayBalls(8);
  ASSERT_GE(Goals(slow), 3);
  ASSERT_GE(Goals(fast), 3);
  RecordProperty("shotSecondsAtForceZero", std::to_string(MeanShotSeconds(slow)));
  RecordProperty("shotSecondsAtTopForce", std::to_string(MeanShotSeconds(fast)));
  // The shot takes 1.5 s at force 0 and 0.9 s at force level 4 (data 12): 0.6 s less for the whole
  // arc, a little less up to the goal volume.
  EXPECT_LT(MeanShotSeconds(fast), MeanShotSeconds(slow) - 0.4)
      << "force 0: " << MeanShotSeconds(slow) << " s from shot to goal; force level 4: " << MeanShotSeconds(fast)
      << " s";
}

TEST_F(ShippedBallLoopTest, APartnerUpgradeLengthensTheChain) {
  Start(31, 0, kTopLevel, 0);
  EXPECT_EQ(ActiveKickers(), 2) << "one pass, then the shot";
  const std::vector<Outcome> shorter = PlayBalls(6);
  for (const Outcome& o : shorter) EXPECT_NEAR(o.shotFromX, KickerX(1), 1.0f) << "kicker 1 shoots";

  GameStatsController& stats = *GameStatsController::Instance();
  ASSERT_TRUE(stats.TryChangeGoldCount(30));
  ASSERT_TRUE(stats.TryBuyStatUpgrade(GameStatType::Partner, 30));
  EXPECT_EQ(ActiveKickers(), 3);
  const std::vector<Outcome> longer = PlayBalls(6);
  for (const Outcome& o : longer) EXPECT_NEAR(o.shotFromX, KickerX(2), 1.0f) << "kicker 2 shoots";
  RecordProperty("secondsWithOnePass", std::to_string(MeanSeconds(shorter)));
  RecordProperty("secondsWithTwoPasses", std::to_string(MeanSeconds(longer)));
  EXPECT_GT(MeanSeconds(longer), MeanSeconds(shorter) + 0.4)
      << "one pass more: " << MeanSeconds(shorter) << " s, then " << MeanSeconds(longer) << " s";
  EXPECT_EQ(Goals(longer), 6);
}

TEST_F(ShippedBallLoopTest, AGoalOfTheFirstLevelPulsesTheTargetAndShowsItsText) {
  Start(41, 0, kTopLevel, 0);
  // The goal's reactions are the subject: the defenders before the goal step aside.
  Level()->Object().FindChildByPath("Defenders")->SetActive(false);
  ScaleController& pulse = *engine.ActiveScene().Find("Level/Target")->GetComponent<ScaleController>();
  const engine::Vector3 rest = pulse.InitialScale();
  Outcome outcome = PlayOneBall();
  ASSERT_TRUE(outcome.scored);
  std::vector<SceneObject*> texts = ShownPopups("TargetPopup");
  ASSERT_EQ(texts.size(), 1u);
  const std::string& text = texts[0]->GetComponent<engine::UiText>()->text;
  const std::vector<std::string> expected{"Nice!", "Top bin!", "Golazo!", "What a strike!", "Unstoppable!"};
  EXPECT_NE(std::find(expected.begin(), expected.end(), text), expected.end()) << text;
  std::vector<SceneObject*> gold = ShownPopups("MoneyPopup");
  ASSERT_EQ(gold.size(), 1u);
  EXPECT_EQ(gold[0]->GetComponent<engine::UiText>()->text, "+10$");
  engine.Tick(kFrame);
  engine.Tick(kFrame);
  EXPECT_GT(pulse.GetTransform().LocalScale().x, rest.x) << "the target grows";
  EXPECT_EQ(ShownPopups("MissPopup").size(), 0u);
}

TEST_F(ShippedBallLoopTest, FromAFreshFileTheFirstLevelIsWonAtItsRequirement) {
  Start(51, 0, 0, 0, false);
  const int32_t requirement = Level()->scoreRequirement;
  ::Level* level = Level();
  for (int frame = 0; frame < 60 * 400 && !Spawner().HasWon(); ++frame) engine.Tick(kFrame);
  ASSERT_TRUE(Spawner().HasWon()) << BallLoopCounts::Current().goals << " goals in 400 s";
  EXPECT_EQ(level->CurrentScore(), requirement);
  EXPECT_EQ(BallLoopCounts::Current().goals, requirement);
  EXPECT_GT(BallLoopCounts::Current().misses, 0);
  EXPECT_EQ(GameStatsController::Instance()->State().goldCount, 0) << "the win sets the economy back";
  for (const auto& line : log.Lines())
    if (line.level == engine::LogLevel::Error) ADD_FAILURE() << line.text;
}

}  // namespace
