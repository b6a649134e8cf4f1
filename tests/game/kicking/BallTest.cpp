/*
 * Drives single balls through shots, passes, goals, hit-backs and resets while tweens and physics
 * run frame by frame, then checks where they end and what they leave behind. A typical test takes
 * a pooled ball, gives it shot data, kicks it and steps frames until its tween dies or a set time
 * has passed. Results are read from the ball's body and tween handles and from the scene's shared
 * pools and counters. Shot data has to be set before the kick that uses it. Tests that predict a
 * random value reseed the shared generator so that the kick draws the same one.
 */
#include "game/kicking/Ball.h"

#include <gtest/gtest.h>

#include "platform/core/UniformRandom.h"
#include "tests/game/kicking/BallLoopScene.h"

using namespace ball_loop_test;

namespace {

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class BallTest : public BallLoopScene {
 protected:
  // The second number is the supply of miss popups; the test that runs them out depends on it
  // being smaller than its three shots.
  BallTest() { MakePools(4, 2); }

  /// Runs frames until `tween` has died; returns how many.
  int RunUntilDead(engine::TweenHandle tween, int limit = 200) {
    // A tween that is already dead gives 0 and one that never dies gives the limit, so a stuck
    // flight fails a duration check instead of hanging the test.
    int frames = 0;
    while (engine::TweenSystem::Current().IsAlive(tween) && frames < limit) {
      Frames(1);
      ++frames;
    }
    return frames;
  }
  static bool Alive(engine::TweenHandle tween) { return engine::TweenSystem::Current().IsAlive(tween); }
};

TEST(BallPathTest, WorkedShotAndPassExamples) {
  // The middle point is halfway to the target, (0, 0, 5), moved by minus the arc offset in x and
  // raised by the arc height 2 plus 1.5, which gives (-1, 3.5, 5). The end is the target moved by
  // the spread in x and pulled back 2.5 in z.
  const Ball::FlightPath shot = Ball::ShotPath({0, 0, 0}, {0, 0, 10}, 2, 1, 0.5f, 0);
  EXPECT_EQ(shot, (Ball::FlightPath{Vector3(0, 0, 0), Vector3(-1, 3.5f, 5), Vector3(0.5f, 0, 7.5f)}));
  const Ball::FlightPath pass = Ball::PassPath({0, 0, 0}, {4, 0, 2}, 1);
  EXPECT_EQ(pass, (Ball::FlightPath{Vector3(0, 0, 0), Vector3(2, 1, 1), Vector3(4, 0, 2)}));
  // The way travelled is (4, 0, 2); the torque takes its z as x and its negated x as y.
  EXPECT_EQ(Ball::PassTorque({0, 0, 0}, {4, 0, 2}), Vector3(2, -4, 0));
  // Away from the origin the height jitter, spread and pull-back all land on the end point.
  const Ball::FlightPath away = Ball::ShotPath({2, 1, 0}, {0, 1, 20}, 0, -1, -3, 1.25f);
  // Halfway in x is 1, and taking away the offset -1 makes it 2. The height is 1 + 0 + 1.5,
  // without the jitter of 1.25.
  EXPECT_EQ(away[1], Vector3(2, 2.5f, 10));
  EXPECT_EQ(away[2], Vector3(-3, 2.25f, 17.5f));
}

TEST_F(BallTest, AShotFliesItsArcThenStopsAndShowsExactlyOneMissPopup) {
  Ball& ball = TakeBall({0, 1, 0}, {0, 1, 10});
  ball.InitializeHitData({0, 0, 50}, 2, 1, 0.5f, 1.0f);
  // The jitter is the first value a shot draws, so drawing it here and seeding again makes Hit get
  // the same one. A new draw placed ahead of it in Hit would break the expected path.
  engine::UniformRandom::Seed(17);
  const float jitter = engine::UniformRandom::Range(-1.5f, 1.5f);
  engine::UniformRandom::Seed(17);
  ball.Hit(false);
  const Ball::FlightPath path = Ball::ShotPath({0, 1, 0}, {0, 1, 10}, 2, 1, 0.5f, jitter);
  EXPECT_GT(ball.Body()->AngularVelocity().z, 0.0f) << "the shot's spin";

  const int frames = RunUntilDead(ball.TransitionTween());
  EXPECT_NEAR(frames, 50, 1) << "the shot lasts its transition duration";
  ExpectNear(ball.GetTransform().Position(), path[2]);
  EXPECT_EQ(ball.Body()->Velocity(), Vector3(0, 0, 0));
  EXPECT_EQ(InUseCount(PooledType::MissPopup), 1);
  EXPECT_EQ(BallLoopCounts::Current().misses, 1);

  Frames(10);
  EXPECT_LT(ball.Body()->Velocity().y, 0.0f) << "stopped, the ball falls as a free body";
  EXPECT_EQ(InUseCount(PooledType::MissPopup), 1);
}

TEST_F(BallTest, TryScoreClaimsOnceStopsTheShotAndPreventsTheMissPopup) {
  Ball& ball = TakeBall({0, 1, 0});
  ball.InitializeHitData({0, 0, 0}, 1, 0, 0, 1.0f);
  ball.Hit(false);
  Frames(10);
  const engine::TweenHandle shot = ball.TransitionTween();
  ASSERT_TRUE(Alive(shot));
  EXPECT_TRUE(ball.TryScore());
  EXPECT_FALSE(Alive(shot));
  EXPECT_EQ(ball.Body()->Velocity(), Vector3(0, 0, 0));
  EXPECT_FALSE(ball.TryScore());
  // Two seconds outlast the one-second shot, so a popup from its end would have shown by now.
  RunFor(2);
  EXPECT_EQ(InUseCount(PooledType::MissPopup), 0);
  EXPECT_EQ(BallLoopCounts::Current().misses, 0);

  ball.Hit(false);  // a later shot of the same take is not claimed again
  EXPECT_FALSE(ball.TryScore());
  EXPECT_TRUE(Alive(ball.TransitionTween())) << "a refused claim kills nothing";
  RunUntilDead(ball.TransitionTween());
  EXPECT_EQ(InUseCount(PooledType::MissPopup), 0) << "a scored ball never shows a miss popup";
}

TEST_F(BallTest, ResetMakesAFreshDynamicBodyAndEndsFlightsOfTheEarlierTake) {
  Ball& ball = TakeBall({0, 1, 0});
  ball.InitializeHitData({0, 0, 0}, 1, 0, 0, 1.0f);
  ball.Hit(false);
  ball.Pass({3, 0, 0});
  Frames(5);
  ASSERT_TRUE(ball.TryScore());
  ball.Hit(false);
  Frames(5);
  // These settings stand for what an earlier take may leave on the body; a reused ball that stayed
  // kinematic or weightless would not fall when dropped.
  ball.Body()->SetKinematic(true);
  ball.Body()->SetUseGravity(false);
  ball.Body()->SetVelocity({1, 2, 3});

  ball.ResetBallState();
  EXPECT_FALSE(ball.WasScored());
  EXPECT_FALSE(Alive(ball.TransitionTween()));
  EXPECT_FALSE(Alive(ball.PassTween()));
  EXPECT_EQ(ball.Body()->Velocity(), Vector3(0, 0, 0));
  EXPECT_FALSE(ball.Body()->IsKinematic());
  EXPECT_TRUE(ball.Body()->UseGravity());
  const Vector3 placed = ball.GetTransform().Position();
  Frames(1);
  EXPECT_LT(ball.GetTransform().Position().y, placed.y) << "falls under gravity, not along an old path";
  RunFor(2);
  EXPECT_EQ(InUseCount(PooledType::MissPopup), 0) << "the killed shot of the earlier take shows nothing";
  EXPECT_TRUE(ball.TryScore());
}

TEST_F(BallTest, HitBackPushesAgainstTheVelocityReadAfterTheKills) {
  Ball& ball = TakeBall({0, 1, 0});
  ball.InitializeHitBackData(7.5f);
  ball.Body()->SetVelocity({3, 0, 4});
  ball.Hit(true);
  // The speed is 5, so the direction is (0.6, 0, 0.8) and a push of 7.5 against it leaves (-1.5,
  // 0, -2).
  ExpectNear(ball.Body()->Velocity(), {3 - 0.6f * 7.5f, 0, 4 - 0.8f * 7.5f});
  EXPECT_TRUE(ball.TransitionTween().IsEmpty()) << "no shot is started";

  ball.Body()->SetVelocity({1e-5f, 0, 0});
  ball.Hit(true);
  EXPECT_EQ(ball.Body()->Velocity(), Vector3(1e-5f, 0, 0)) << "too slow to have a direction";

  ball.InitializeHitData({0, 0, 0}, 1, 0, 0, 1.0f);
  ball.Hit(false);
  // The shot must still be running here. Hit(true) kills it first, which stops the body, so no
  // direction is left to push against and the 7.5 is not applied.
  Frames(10);
  ball.Body()->SetVelocity({3, 0, 4});  // say a contact pushed it just now
  ball.Hit(true);
  EXPECT_FALSE(Alive(ball.TransitionTween()));
  EXPECT_EQ(ball.Body()->Velocity(), Vector3(0, 0, 0)) << "the kill zeroed the velocity before it was read";
}

TEST_F(BallTest, APassArrivesAtItsPointAndASecondPassLeavesTheFirstRunning) {
  Ball& ball = TakeBall({0, 0.5f, 0});
  engine::UniformRandom::Seed(3);
  // A pass draws two values; this first one is thrown away so that the next matches the duration
  // the pass will draw.
  engine::UniformRandom::Range(0.0f, 2.0f);
  const float duration = engine::UniformRandom::Range(0.9f, 1.25f);
  engine::UniformRandom::Seed(3);
  ball.Pass({4, 0.5f, 2});
  const int frames = RunUntilDead(ball.PassTween());
  EXPECT_NEAR(frames * kFrame, duration, kFrame + 1e-4f);
  ExpectNear(ball.GetTransform().Position(), {4, 0.5f, 2});
  EXPECT_EQ(InUseCount(PooledType::MissPopup), 0) << "a pass ends without a popup";

  ball.Pass({0, 0.5f, 0});
  Frames(3);
  // The handle is kept because PassTween refers to the newer pass once another has started.
  const engine::TweenHandle first = ball.PassTween();
  ball.Pass({8, 0.5f, 0});
  EXPECT_TRUE(Alive(first));
  EXPECT_FALSE(ball.PassTween() == first);
}

TEST_F(BallTest, MissPopupsRunOutWithoutHarmAndTheMissesAreStillCounted) {
  // The miss pool has two popups; three shots end unscored while both are still showing.
  for (int k = 0; k < 3; ++k) {
    Ball& ball = TakeBall({static_cast<float>(k), 1, 0});
    ball.InitializeHitData({0, 0, 0}, 1, 0, 0, 0.5f);
    ball.Hit(false);
  }
  RunFor(0.6);
  EXPECT_EQ(InUseCount(PooledType::MissPopup), 2);
  EXPECT_EQ(BallLoopCounts::Current().misses, 3);
  EXPECT_EQ(log.CountPrefix(""), 0) << (log.Lines().empty() ? "" : log.Lines()[0].text);
}

TEST_F(BallTest, ABallWithoutABodyIsNamedAndIgnoresKicks) {
  SceneObject& bare = engine.CreateObject("Bare");
  Ball& ball = bare.AddComponent<Ball>();
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Ball on \"Bare\": the object has no Rigidbody; it cannot fly"), 1);
  // None of these calls may touch the absent body. The two seconds afterwards give a wrongly
  // started shot time to end and show a popup.
  ball.Hit(false);
  ball.Hit(true);
  ball.Pass({1, 0, 0});
  ball.ResetBallState();
  RunFor(2);
  EXPECT_EQ(InUseCount(PooledType::MissPopup), 0);
}

}  // namespace
