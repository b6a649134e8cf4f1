/*
 * Builds a small scene from pools, a level layout and saved stats, then checks what the level's
 * kick controller makes of them. Each test follows the same path: Save writes the stored levels,
 * Start makes the pools and the level, and input events or purchases then drive the controller.
 * Results are read back from the kickers' targets, the balls in use, the position of the random
 * generator and the error log. Save has to come before Start, because the stats controller loads
 * the stored values.
 */
#include "game/kicking/LevelKickController.h"

#include <gtest/gtest.h>

#include "framework/random/D_Rng.h"
#include "tests/game/kicking/BallLoopScene.h"

using namespace ball_loop_test;
using D_Framework::Events::EventController;
using D_Framework::Events::ObservedEventType;

namespace {

class LevelKickControllerTest : public BallLoopScene {
 protected:
  /// Saved upgrade levels and gold for the stats controller to load.
  void Save(int32_t force, int32_t accuracy, int32_t partner, int32_t gold = 0) {
    store->SetInt(FORCE_MULTIPLIER_PREFS_KEY, force);
    store->SetInt(ACCURACY_MULTIPLIER_PREFS_KEY, accuracy);
    store->SetInt(PARTNER_COUNT_PREFS_KEY, partner);
    store->SetInt(GOLD_COUNT_PREFS_KEY, gold);
  }
  // Pools come first, so they exist by the time the level sends its first ball. The second number
  // is the amount of each popup, which these tests do not depend on.
  void Start(const LevelLayout& layout = {}, int balls = 6) {
    MakePools(balls, 4);
    MakeLevel(layout);
  }
  Vector3 FootOf(int kicker) { return Kicker(kicker).KickPointTransform()->Position(); }
  Vector3 HeadOf(int kicker) { return Kicker(kicker).SecondaryKickPointTransform()->Position(); }
  bool Active(int kicker) { return Kicker(kicker).Object().ActiveSelf(); }
  // A next target at the origin is the sign for "no receiver, shoot". This works as long as no
  // kick point of a receiver sits at the origin; kicker 1's foot, for example, is at (3, 0.3, 0).
  bool Shoots(int kicker) { return Kicker(kicker).KickTrigger()->NextTargetPosition() == Vector3(0, 0, 0); }
  // A pass carries two points of the receiver, the foot as the main target and the head as the
  // secondary one. Both are checked so that a chain cannot mix two receivers.
  void ExpectPassesTo(int kicker, int receiver) {
    EXPECT_EQ(Kicker(kicker).KickTrigger()->NextTargetPosition(), FootOf(receiver)) << "kicker " << kicker;
    EXPECT_EQ(Kicker(kicker).KickTrigger()->NextTargetSecondaryPosition(), HeadOf(receiver)) << "kicker " << kicker;
  }
};

TEST_F(LevelKickControllerTest, PartnerDataZeroLeavesKickerZeroAloneToShoot) {
  Save(0, 0, 0);
  Start();
  EXPECT_EQ(Spawner().PartnerCount(), 0);
  EXPECT_TRUE(Active(0));
  EXPECT_TRUE(Shoots(0));
  for (int k : {1, 2, 3}) EXPECT_FALSE(Active(k)) << k;
}

TEST_F(LevelKickControllerTest, PartnerDataTwoPassesTwiceAndBuyingDataThreeLengthensTheChain) {
  // The saved number is an upgrade level, not a chain length: in the default layout level 1 gives
  // 2 passes and level 2 gives 3. The 100 gold covers the purchase of 10 below.
  Save(0, 0, 1, 100);
  Start();
  EXPECT_EQ(Spawner().PartnerCount(), 2);
  ExpectPassesTo(0, 1);
  ExpectPassesTo(1, 2);
  EXPECT_TRUE(Active(2));
  EXPECT_TRUE(Shoots(2));
  EXPECT_FALSE(Active(3));
  EXPECT_EQ(FootOf(1), Vector3(3, 0.3f, 0));

  ASSERT_TRUE(stats->TryBuyStatUpgrade(GameStatType::Partner, 10));
  EXPECT_EQ(Spawner().PartnerCount(), 3);
  // Kicker 2 was the shooter until now, so the purchase has to give it a target as well as wake
  // kicker 3.
  ExpectPassesTo(2, 3);
  EXPECT_TRUE(Active(3));
  EXPECT_TRUE(Shoots(3));
}

TEST_F(LevelKickControllerTest, PartnerDataIsTruncatedAndAChainLongerThanTheKickersIsCutWithAnError) {
  LevelLayout layout;
  // Indexed by partner level: level 0 gives 2.9, which becomes 2 passes, and level 1 gives 7.
  layout.partnerData = {2.9f, 7};
  Save(0, 0, 0);
  Start(layout);
  EXPECT_EQ(Spawner().PartnerCount(), 2);
  EXPECT_TRUE(Shoots(2));

  store->SetInt(GOLD_COUNT_PREFS_KEY, 0);
  // Save left no gold, so the price of the upgrade is paid in here.
  stats->TryChangeGoldCount(10);
  ASSERT_TRUE(stats->TryBuyStatUpgrade(GameStatType::Partner, 10));
  // A chain of n passes needs n + 1 kickers, hence 7 passes and 8 kickers in the message. With
  // four kickers the chain ends at index 3, which must shoot instead of passing to nobody.
  EXPECT_EQ(
      log.Count(engine::LogLevel::Error,
                "LevelKickController on \"Level\": partner count 7 needs 8 kickers, the level has 4; kicker 3 shoots"),
      1);
  for (int k : {0, 1, 2}) ExpectPassesTo(k, k + 1);
  EXPECT_TRUE(Shoots(3));
}

TEST_F(LevelKickControllerTest, ANegativePartnerValueDeactivatesEveryKickerWithOneErrorLine) {
  LevelLayout layout;
  // Level 0 holds the bad value and level 1 a good one, so one purchase is enough to show
  // recovery. Truncation turns -1.5 into -1, where rounding down would give -2.
  layout.partnerData = {-1.5f, 1};
  Save(0, 0, 0, 10);
  Start(layout);
  EXPECT_EQ(Spawner().PartnerCount(), -1) << "truncated toward zero";
  for (int k = 0; k < 4; ++k) EXPECT_FALSE(Active(k)) << "kicker " << k;
  EXPECT_EQ(log.Count(engine::LogLevel::Error,
                      "LevelKickController on \"Level\": partner count -1 is below 0; every kicker is deactivated"),
            1);
  RaiseInput();
  RunFor(2);
  EXPECT_EQ(BallLoopCounts::Current().goals + BallLoopCounts::Current().misses, 0) << "nobody kicks the ball";

  // Level 1 asks for one pass: kicker 0 passes and kicker 1 shoots. Both were inactive, so the
  // controller has to switch kickers on again and not just off.
  ASSERT_TRUE(stats->TryBuyStatUpgrade(GameStatType::Partner, 10));
  EXPECT_TRUE(Active(0));
  EXPECT_TRUE(Active(1));
  EXPECT_TRUE(Shoots(1)) << "a chain again once the value is sound";
}

TEST_F(LevelKickControllerTest, EveryKickerGetsTheSmallerOfForceAndAccuracyLevels) {
  // Force 12 and accuracy 3 lie far apart, so the smaller one, 3, cannot be confused with the
  // other. With no partners only kicker 0 is active, yet all four must receive the level, ready
  // for a later purchase.
  Save(12, 3, 0);
  Start();
  for (int k = 0; k < 4; ++k) EXPECT_EQ(Kicker(k).KickTrigger()->StatLevel(), 3) << "kicker " << k << ", active or not";
  EXPECT_FLOAT_EQ(Spawner().ForceMultiplier(), 24);
  EXPECT_FLOAT_EQ(Spawner().AccuracyMultiplier(), 3);
  EXPECT_EQ(Spawner().ForceData().level, 12);
  EXPECT_TRUE(Spawner().ForceData().isMaxed) << "the last step is priced -1";
  EXPECT_FALSE(Spawner().AccuracyData().isMaxed);
}

TEST_F(LevelKickControllerTest, EachBallTakesSevenRollsInOrderAndTheCurrentUpgrades) {
  Save(3, 2, 0);
  Start();
  // These values change after the level was started, so the check also relies on the controller
  // reading the kick data when a ball is made.
  kickData->initialArcHeight = 0.5f;
  kickData->arcHeightMinValue = engine::AnimationCurve::Linear(0, 0, 10, 1);
  kickData->arcHeightMaxValue = engine::AnimationCurve::Linear(0, 2, 10, 4);
  kickData->arcOffsetMinValue = engine::AnimationCurve::Constant(0, 1, -1);
  kickData->arcOffsetMaxValue = engine::AnimationCurve::Constant(0, 1, 2);
  kickData->initialArcOffset = 0.25f;
  // Same seed as the replay below, counted from position 0. Two balls at seven rolls each must
  // then end at 14.
  kickData->Generator().ResetSeed(42, 0);

  RaiseInput();
  RaiseInput();  // two in one frame
  const std::vector<SceneObject*> balls = InUse(PooledType::Ball);
  ASSERT_EQ(balls.size(), 2u);
  EXPECT_EQ(kickData->Generator().GetPosition(), 14);

  // By hand, at accuracy level 2 (data 2) and force level 3 (data 6): height curves 0..1 and
  // 2..4 over 0..10 give 0.2 and 2.4; the offsets -1 and 2 pushed 0.25 from zero give -1.25 and
  // 2.25; the spread's half width is 15 - 1.25 x 2 = 12.5; the flight takes 1.5 - 6 x 0.05 = 1.2 s.
  D_Framework::D_Rng replay(42);
  // One replay generator serves both balls, so the list has to be in the order in which they were
  // handed out. The draws run direction, torque strength, height, offset, spread; swapping two of
  // them shifts the later values.
  for (SceneObject* object : balls) {
    const Ball& ball = *object->GetComponent<Ball>();
    Vector3 v = replay.RollRandomUnitVector();
    const float m = replay.RollRandomFloatInRange(0, 100);
    EXPECT_EQ(ball.TorqueVector(), Vector3(v.x * m, v.y * m, v.z * m));
    // The initial height of 0.5 is added after the roll, so the result lies between 0.7 and 2.9.
    EXPECT_NEAR(ball.ArchMultiplier(), 0.5f + replay.RollRandomFloatInRange(0.2f, 2.4f), 1e-5f);
    EXPECT_EQ(ball.ArchOffset(), replay.RollRandomFloatInRange(-1.25f, 2.25f));
    EXPECT_EQ(ball.SpreadMultiplier(), replay.RollRandomFloatInRange(-12.5f, 12.5f));
    EXPECT_FLOAT_EQ(ball.TransitionTweenDuration(), 1.2f);
    EXPECT_EQ(ball.HitBackForceMultiplier(), 7.5f);
    EXPECT_EQ(ball.TargetPosition(), Find("BallTarget").GetTransform().Position());
    EXPECT_EQ(object->GetTransform().Position(), Find("BallPosition").GetTransform().Position());
    EXPECT_FALSE(ball.WasScored());
  }
}

TEST_F(LevelKickControllerTest, EachBallShowsTheTrailOfTheForceLevel) {
  Save(8, 0, 0);
  Start();
  RaiseInput();
  SceneObject& ball = *InUse(PooledType::Ball).at(0);
  // At force level 8 the plain trail and the smoke are off and the fire is on, so the looks
  // replace each other instead of adding up.
  EXPECT_FALSE(ball.GetComponent<engine::TrailRenderer>()->Enabled());
  EXPECT_TRUE(ball.FindChildByPath("Fire")->ActiveSelf());
  EXPECT_FALSE(ball.FindChildByPath("Smoke")->ActiveSelf());
}

TEST_F(LevelKickControllerTest, AWonLevelTakesNoMoreBalls) {
  Save(0, 0, 0);
  Start();
  RaiseInput();
  EXPECT_EQ(InUseCount(PooledType::Ball), 1);
  EXPECT_FALSE(Spawner().HasWon());
  EventController::TriggerEvent(ObservedEventType::LevelWon);
  EXPECT_TRUE(Spawner().HasWon());
  // An unchanged position shows that a request after the win is refused before anything is drawn,
  // not just that no ball appears.
  const int32_t rolls = kickData->Generator().GetPosition();
  RaiseInput();
  EXPECT_EQ(InUseCount(PooledType::Ball), 1);
  EXPECT_EQ(kickData->Generator().GetPosition(), rolls);
}

TEST_F(LevelKickControllerTest, ABallGoesBackAfterItsDelayWhateverItIsDoing) {
  LevelLayout layout;
  layout.ballDisableDelay = 1.5f;
  Save(0, 0, 1);
  Start(layout);
  RaiseInput();
  SceneObject* ball = InUse(PooledType::Ball).at(0);
  RunFor(1.4);
  EXPECT_TRUE(ball->ActiveSelf()) << "still on its way along the chain";
  RunFor(0.2);
  EXPECT_FALSE(ball->ActiveSelf());
}

TEST_F(LevelKickControllerTest, AnEarlierTakesReturnDoesNotCutShortTheBallTakenAgain) {
  // Two balls: A is taken, all balls are given back (the next-level button), B and then A are
  // taken again. A's first return falls due while its second take is in flight.
  LevelLayout layout;
  // The first take at 0 s falls due at 2 s, the second at 1 s falls due at 3 s. The checks at 2.2
  // s and 3.2 s lie just after each.
  layout.ballDisableDelay = 2;
  Save(0, 0, 0);
  Start(layout, 2);
  RaiseInput();
  SceneObject* a = InUse(PooledType::Ball).at(0);
  RunFor(1);
  PoolController::Instance()->DisableAllPooledElements(PooledType::Ball);
  // The pool moves on from A, so the first request takes B and only the second comes round to A.
  RaiseInput();
  RaiseInput();
  ASSERT_TRUE(a->ActiveSelf()) << "the pool handed A out again";
  RunFor(1.2);  // 2.2 s after the first take
  EXPECT_TRUE(a->ActiveSelf()) << "the return of the first take no longer applies";
  EXPECT_EQ(InUseCount(PooledType::Ball), 2);
  RunFor(1);  // 2.2 s after the second take
  EXPECT_FALSE(a->ActiveSelf()) << "the second take's own return";
  EXPECT_EQ(InUseCount(PooledType::Ball), 0);
}

TEST_F(LevelKickControllerTest, AnExhaustedBallPoolMakesNoBallAndRollsNothing) {
  Save(0, 0, 0);
  Start({}, 3);
  for (int i = 0; i < 5; ++i) RaiseInput();
  EXPECT_EQ(InUseCount(PooledType::Ball), 3);
  // Three balls at seven rolls give 21. Rolling before asking the pool would give 35 for the five
  // requests.
  EXPECT_EQ(kickData->Generator().GetPosition(), 21);
  EXPECT_EQ(ErrorCount(), 0);
  Frames(5);
}

TEST_F(LevelKickControllerTest, ADestroyedLevelLeavesNoSubscriptionBehind) {
  Save(0, 0, 0);
  Start();
  // Shows that there was a subscription to lose, so the zeros below mean something.
  EXPECT_EQ(stats->OnForceValueChanged.SubscriberCount(), 1);
  levels->DestroyCurrentLevel();
  // A frame passes so that the checks do not depend on the destruction being immediate.
  Frames(1);
  EXPECT_EQ(stats->OnForceValueChanged.SubscriberCount(), 0);
  EXPECT_EQ(stats->OnAccuracyValueChanged.SubscriberCount(), 0);
  EXPECT_EQ(stats->OnPartnerValueChanged.SubscriberCount(), 0);
  const auto* inputs = EventController::Instance()->FindListeners(ObservedEventType::InputReceived);
  // No list at all and an empty list both mean that nobody listens.
  EXPECT_TRUE(inputs == nullptr || inputs->empty());
  RaiseInput();
  EXPECT_EQ(InUseCount(PooledType::Ball), 0);
}

TEST_F(LevelKickControllerTest, MissingAuthoringIsNamedAndMakesNoBalls) {
  Save(0, 0, 0);
  MakePools(3, 2);
  SceneObject& object = engine.CreateObject("Spawner");
  // Added with none of its fields set, and outside MakeLevel, which would supply them. The pool
  // has three balls, so the missing kick data is what prevents one here.
  object.AddComponent<LevelKickController>();
  EXPECT_EQ(log.Count(engine::LogLevel::Error,
                      "LevelKickController on \"Spawner\": levelKickData is not set; no balls are made"),
            1);
  RaiseInput();
  EXPECT_EQ(InUseCount(PooledType::Ball), 0);
}

}  // namespace
