/*
 * Checks that a tween can carry a physics body along a path and that physics gets the body back
 * afterwards. The tests start path tweens and tick the engine in equal frames, in which the
 * physics steps come first and the tween update follows. While a tween drives the body, neither
 * gravity nor an earlier velocity may move it. Once the last driving tween has ended or been
 * killed, the body falls again from where it was left.
 */
#include "platform/tween/BodyTweens.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"
#include "platform/tween/TweenSystem.h"
#include "tests/support/TestLog.h"

using namespace engine;

namespace {

// Fifty frames make one second, so a linear one-second tween advances by 0.02 of its path in each.
constexpr float kFrame = 0.02f;

/// What the body looks like once a frame's physics steps are done, before the tweens move it.
class PhysicsProbe : public Component {
  ENGINE_COMPONENT(PhysicsProbe)
  Vector3 positionAfterStep{0, 0, 0};
  Vector3 velocityAfterStep{0, 0, 0};

 protected:
  // Reads the body before the tween update overwrites its position; without this a push from the
  // physics step would go unseen.
  void OnFrame() override {
    const Rigidbody* body = GetComponent<Rigidbody>();
    positionAfterStep = body->Position();
    velocityAfterStep = body->Velocity();
  }
};

class BodyTweensTest : public ::testing::Test {
 protected:
  BodyTweensTest() {
    engine.System<PhysicsWorld>();
    SceneObject& object = engine.CreateObject("Ball");
    body = &object.AddComponent<Rigidbody>();
    // Off for the whole fixture, so the tests about falling turn it on themselves.
    body->useGravity = false;
    object.AddComponent<SphereCollider>().radius = 0.25f;
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine.Tick(kFrame);
  }

  testing_support::QuietCapture log;
  // Must stay above `tweens`, whose initialiser already calls into the engine.
  Engine engine;
  TweenSystem& tweens = engine.System<TweenSystem>();
  Rigidbody* body = nullptr;
  const std::vector<Vector3> points{{0, 0, 0}, {2, 2, 5}, {4, 0, 10}};
};

TEST_F(BodyTweensTest, TheBodyWalksTheCatmullRomPathAtConstantSpeed) {
  const TweenHandle tween = TweenBodyPath(*body, points, 1.0f, 100).SetEase(Ease::Linear);
  // Built with the tween's own resolution of 100, since another sample count could place the same
  // fraction at a slightly different point.
  const CatmullRomPath path(points, 100);
  Frames(1);
  EXPECT_TRUE(ApproximatelyEqual(body->Position(), path.PointAtFraction(0.02f)));
  Frames(24);
  EXPECT_TRUE(ApproximatelyEqual(body->Position(), path.PointAtFraction(0.5f)));
  Frames(25);
  EXPECT_FALSE(tweens.IsAlive(tween));
  EXPECT_EQ(body->Position(), points.back());
}

TEST_F(BodyTweensTest, UnderGravityADrivenBodyHasNoVelocityAndEachStepLeavesItWhereTheTweenPutIt) {
  body->useGravity = true;
  body->SetVelocity({1, -4, 0});  // falling already when the pass begins
  PhysicsProbe& probe = body->Object().AddComponent<PhysicsProbe>();
  const TweenHandle tween = TweenBodyPath(*body, points, 1.0f, 100).SetEase(Ease::Linear);
  EXPECT_EQ(body->Velocity(), Vector3(0, 0, 0)) << "the velocity it came with is gone";
  const CatmullRomPath path(points, 100);
  Frames(1);
  for (int frame = 1; frame < 50; ++frame) {
    // Taken before the tick, because when Frames returns the tween has already moved the body on
    // to its next point.
    const Vector3 placed = body->Position();
    EXPECT_TRUE(ApproximatelyEqual(placed, path.PointAtFraction(0.02f * static_cast<float>(frame)))) << frame;
    Frames(1);
    // Seen between the physics step and the tween's update: the step moved nothing.
    EXPECT_EQ(probe.positionAfterStep, placed) << "frame " << frame;
    EXPECT_EQ(probe.velocityAfterStep, Vector3(0, 0, 0)) << "frame " << frame;
  }
  EXPECT_FALSE(tweens.IsAlive(tween));
  EXPECT_EQ(body->Position(), points.back());
  EXPECT_FALSE(body->IsDriven());
  EXPECT_TRUE(body->UseGravity()) << "the authored flag is untouched";
  // After the tween physics takes over: the body falls from rest at the path's end.
  Frames(10);
  // Ten frames are 0.2 s of fall, which gives -1.962; a rest of the -4 it had before the tween
  // would show up here.
  EXPECT_NEAR(body->Velocity().y, -9.81f * 0.2f, 1e-3f);
  EXPECT_FLOAT_EQ(body->Velocity().x, 0.0f);
  EXPECT_LT(body->Position().y, points.back().y);
}

TEST_F(BodyTweensTest, TwoTweensDriveTheBodyUntilBothHaveEndedAndAKillHandsItBack) {
  body->useGravity = true;
  int kills = 0;
  const TweenHandle first = TweenBodyPath(*body, points, 1.0f).OnKill([&] { ++kills; });
  const TweenHandle second = TweenBodyPath(*body, points, 0.2f);
  // 15 frames are 0.3 s: past the second tween's 0.2 s, but well inside the first one's full
  // second.
  Frames(15);  // the second has run to its end
  EXPECT_FALSE(tweens.IsAlive(second));
  EXPECT_TRUE(body->IsDriven());
  EXPECT_EQ(body->Velocity(), Vector3(0, 0, 0));
  tweens.Kill(first);
  EXPECT_EQ(kills, 1) << "the caller's kill callback still runs";
  EXPECT_FALSE(body->IsDriven());
  const Vector3 leftAt = body->Position();
  Frames(5);
  EXPECT_LT(body->Velocity().y, 0.0f) << "free again, it falls";
  EXPECT_LT(body->Position().y, leftAt.y);
  EXPECT_EQ(log.Lines().size(), 0u);
}

TEST_F(BodyTweensTest, ARefusedPathLeavesTheBodyToPhysics) {
  body->useGravity = true;
  const std::vector<Vector3> one{{0, 0, 0}};
  // A refused path makes no tween, so nothing would ever release the body if it were marked as
  // driven here.
  const Tween refused = TweenBodyPath(*body, one, 1.0f);
  EXPECT_TRUE(refused.Handle().IsEmpty());
  EXPECT_FALSE(body->IsDriven());
  Frames(1);
  EXPECT_LT(body->Velocity().y, 0.0f);
}

TEST_F(BodyTweensTest, DestroyingTheObjectKillsTheTweenAndALostBodyIsLeftAlone) {
  int kills = 0;
  const TweenHandle first = TweenBodyPath(*body, points, 1.0f).OnKill([&] { ++kills; });
  Frames(2);
  engine.Destroy(body->Object());
  // Destruction completes at the end of a frame, so the kill shows only after this tick.
  Frames(1);
  EXPECT_FALSE(tweens.IsAlive(first));
  EXPECT_EQ(kills, 1);

  SceneObject& other = engine.CreateObject("Other");
  Rigidbody& otherBody = other.AddComponent<Rigidbody>();
  const TweenHandle second = TweenBodyPath(otherBody, points, 0.5f);
  Frames(2);
  engine.Destroy(otherBody);  // the body goes, the object stays
  // With the two frames before, this makes 0.64 s, enough for the 0.5 s tween to run out.
  Frames(30);
  EXPECT_FALSE(tweens.IsAlive(second)) << "ran to its end without a body to move";
  EXPECT_NE(other.GetTransform().Position(), points.back());
}

}  // namespace
