// The road of one ball through the code-built level: dropped onto kicker 0, passed along the
// chain, shot along its arc, and scored or missed, with the physics and tweens really running.
#include <gtest/gtest.h>

#include "framework/random/D_Rng.h"
#include "platform/core/UniformRandom.h"
#include "platform/haptics/Haptics.h"
#include "tests/game/kicking/BallLoopScene.h"

using namespace ball_loop_test;

namespace {

class BallRoadTest : public BallLoopScene {
 protected:
  void Start(int32_t accuracyLevel, int32_t partnerLevel, int32_t scoreRequirement = 3) {
    store->SetInt(ACCURACY_MULTIPLIER_PREFS_KEY, accuracyLevel);
    store->SetInt(PARTNER_COUNT_PREFS_KEY, partnerLevel);
    engine::UniformRandom::Seed(2024);
    MakePools(6, 4);
    LevelLayout layout;
    layout.scoreRequirement = scoreRequirement;
    MakeLevel(layout);
  }
  /// Runs until the first goal or miss; returns the game time it took, negative if none came.
  double RunUntilDecided(double limit = 6) {
    const double start = engine.GameTime();
    while (engine.GameTime() - start < limit) {
      Frames(1);
      const BallLoopCounts& counts = BallLoopCounts::Current();
      if (counts.goals + counts.misses > 0) return engine.GameTime() - start;
    }
    return -1;
  }
  Ball& OnlyBall() { return *InUse(PooledType::Ball).at(0)->GetComponent<Ball>(); }
};

TEST_F(BallRoadTest, AnAccurateBallPassedTwiceScoresWithGoldProgressAndPopup) {
  Start(12, 1);  // accuracy 12: no spread; partner data 2: two passes, kicker 2 shoots
  RaiseInput();
  Ball& ball = OnlyBall();
  const double took = RunUntilDecided();
  ASSERT_GT(took, 0) << "the ball never arrived";
  EXPECT_EQ(BallLoopCounts::Current().goals, 1);
  EXPECT_FALSE(ball.PassTween().IsEmpty()) << "it was passed";
  EXPECT_GT(took, 0.35 + 2 * 0.9) << "a drop and two passes of at least 0.9 s came before the shot";
  EXPECT_EQ(stats->State().goldCount, 5);
  EXPECT_EQ(levels->CurrentLevel()->CurrentScore(), 1);
  EXPECT_EQ(InUseCount(PooledType::MoneyPopup), 1);
  EXPECT_EQ(engine::Haptics::PulseCount(), 1);
  RunFor(2);
  EXPECT_EQ(BallLoopCounts::Current().misses, 0);
  EXPECT_EQ(InUseCount(PooledType::MissPopup), 0);
}

TEST_F(BallRoadTest, WithoutPartnersKickerZeroShootsAtOnce) {
  Start(12, 0);
  RaiseInput();
  Ball& ball = OnlyBall();
  const double took = RunUntilDecided();
  ASSERT_GT(took, 0);
  EXPECT_EQ(BallLoopCounts::Current().goals, 1);
  EXPECT_TRUE(ball.PassTween().IsEmpty());
  EXPECT_LT(took, 0.45 + 1.5);
}

TEST_F(BallRoadTest, AWideShotMissesWithOneMissPopupAndNoGold) {
  Start(0, 0);
  // A generator whose first ball spreads more than 6 units: wide of the goal's 4-unit half width.
  int32_t seed = 0;
  for (;; ++seed) {
    D_Framework::D_Rng probe(seed);
    probe.SetPosition(6);
    if (std::abs(probe.RollRandomFloatInRange(-15, 15)) > 6) break;
  }
  kickData->Generator().ResetSeed(seed, 0);
  RaiseInput();
  ASSERT_GT(RunUntilDecided(), 0);
  EXPECT_EQ(BallLoopCounts::Current().misses, 1);
  EXPECT_EQ(BallLoopCounts::Current().goals, 0);
  EXPECT_EQ(InUseCount(PooledType::MissPopup), 1);
  EXPECT_EQ(stats->State().goldCount, 0);
  RunFor(1);
  EXPECT_EQ(BallLoopCounts::Current().misses, 1) << "one miss, once";
}

TEST_F(BallRoadTest, TheLevelIsWonAtItsRequirementAndThenMakesNoBalls) {
  Start(12, 0, 2);
  RaiseInput();
  RunFor(1.2);
  RaiseInput();
  RunFor(2.5);
  EXPECT_EQ(BallLoopCounts::Current().goals, 2);
  EXPECT_TRUE(Spawner().HasWon());
  EXPECT_EQ(stats->State().goldCount, 0) << "winning sets the economy back";
  RaiseInput();
  EXPECT_EQ(InUseCount(PooledType::Ball), 2) << "the two scored balls, no third";
}

TEST_F(BallRoadTest, EveryBallBroughtIntoPlayCountsInExactlyOneFigure) {
  Start(12, 2, 100);  // two passes, then kicker 2 shoots
  const BallLoopCounts& counts = BallLoopCounts::Current();
  auto sum = [&counts] { return counts.goals + counts.misses + counts.saves + counts.ballsInFlight; };

  RaiseInput();
  Ball& saved = OnlyBall();
  EXPECT_EQ(counts.balls, 1);
  EXPECT_EQ(counts.ballsInFlight, 1);
  saved.Hit(true);  // an opponent hits it back
  EXPECT_EQ(counts.saves, 1);
  EXPECT_EQ(counts.ballsInFlight, 0);
  EXPECT_TRUE(saved.TryScore()) << "the saved ball still goes in";
  EXPECT_EQ(counts.saves, 0);
  EXPECT_EQ(counts.goals, 1);
  saved.Object().SetActive(false);

  RaiseInput();
  Ball& lost = OnlyBall();
  lost.Body()->SetPosition({100, 3, 0});  // far from every kicker: it falls until its time runs out
  RaiseInput();
  std::vector<SceneObject*> inUse = InUse(PooledType::Ball);
  ASSERT_EQ(inUse.size(), 2u);
  Ball& leftInFlight = *(inUse[0]->GetComponent<Ball>() == &lost ? inUse[1] : inUse[0])->GetComponent<Ball>();
  Frames(10);
  // The win button gives every ball back: the one still on its way stays counted in flight.
  leftInFlight.Object().SetActive(false);
  EXPECT_EQ(counts.ballsInFlight, 2);
  EXPECT_EQ(counts.balls, sum());
  RunFor(layoutUsed.ballDisableDelay + 0.1);
  EXPECT_EQ(lost.Outcome(), BallOutcome::Lost);
  EXPECT_EQ(counts.lost, 1);
  EXPECT_EQ(counts.balls, 3);
  EXPECT_EQ(counts.balls, sum() + 1) << "a ball given back undecided by its delay counts in no figure";
  EXPECT_EQ(counts.ballsInFlight, 1);
}

}  // namespace
