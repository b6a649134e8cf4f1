#include "platform/tween/BodyTweens.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"
#include "platform/tween/TweenSystem.h"

using namespace engine;

namespace {

constexpr float kFrame = 0.02f;

class BodyTweensTest : public ::testing::Test {
 protected:
  BodyTweensTest() {
    engine.System<PhysicsWorld>();
    SceneObject& object = engine.CreateObject("Ball");
    body = &object.AddComponent<Rigidbody>();
    body->useGravity = false;
    object.AddComponent<SphereCollider>().radius = 0.25f;
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine.Tick(kFrame);
  }

  Engine engine;
  TweenSystem& tweens = engine.System<TweenSystem>();
  Rigidbody* body = nullptr;
  const std::vector<Vector3> points{{0, 0, 0}, {2, 2, 5}, {4, 0, 10}};
};

TEST_F(BodyTweensTest, TheBodyWalksTheCatmullRomPathAtConstantSpeed) {
  const TweenHandle tween = TweenBodyPath(*body, points, 1.0f, 100).SetEase(Ease::Linear);
  const CatmullRomPath path(points, 100);
  Frames(1);
  EXPECT_TRUE(ApproximatelyEqual(body->Position(), path.PointAtFraction(0.02f)));
  Frames(24);
  EXPECT_TRUE(ApproximatelyEqual(body->Position(), path.PointAtFraction(0.5f)));
  Frames(25);
  EXPECT_FALSE(tweens.IsAlive(tween));
  EXPECT_EQ(body->Position(), points.back());
}

TEST_F(BodyTweensTest, TheVelocityIsLeftToPhysics) {
  body->SetVelocity({0, 3, 0});
  TweenBodyPath(*body, points, 1.0f, 100);
  Frames(10);
  EXPECT_EQ(body->Velocity(), Vector3(0, 3, 0)) << "positions are set, the velocity is not touched";
  EXPECT_LT(body->Position().y, 2.5f) << "the path decides where the body is";
}

TEST_F(BodyTweensTest, DestroyingTheObjectKillsTheTweenAndALostBodyIsLeftAlone) {
  int kills = 0;
  const TweenHandle first = TweenBodyPath(*body, points, 1.0f).OnKill([&] { ++kills; });
  Frames(2);
  engine.Destroy(body->Object());
  Frames(1);
  EXPECT_FALSE(tweens.IsAlive(first));
  EXPECT_EQ(kills, 1);

  SceneObject& other = engine.CreateObject("Other");
  Rigidbody& otherBody = other.AddComponent<Rigidbody>();
  const TweenHandle second = TweenBodyPath(otherBody, points, 0.5f);
  Frames(2);
  engine.Destroy(otherBody);  // the body goes, the object stays
  Frames(30);
  EXPECT_FALSE(tweens.IsAlive(second)) << "ran to its end without a body to move";
  EXPECT_NE(other.GetTransform().Position(), points.back());
}

}  // namespace
