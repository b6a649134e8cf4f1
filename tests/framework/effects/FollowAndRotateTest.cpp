/*
 * Runs a real engine frame by frame and compares the resulting transforms with numbers worked out
 * by hand. The usual path is to create objects, set component fields, call Frames and read the
 * pose back. Followers take their fields after being added, because they read them in a later
 * step. Rotators fix their rate on creation, so their object is switched off until the fields are
 * set. Destroying an object only takes effect during a following frame, which is why cleanup is
 * followed by a tick.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "framework/effects/D_Rotator.h"
#include "framework/effects/ObjectFollow.h"
#include "framework/effects/UI_ScreenObjectFollow.h"
#include "platform/camera/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasMapping.h"
#include "platform/ui/UiRect.h"
#include "tests/support/TestLog.h"

using D_Framework::D_Rotator;
using D_Framework::ObjectFollow;
using D_Framework::UI_ScreenObjectFollow;
using engine::Vector3;

namespace {

/// Moves and turns its object in every frame's per-frame work, before any late step.
struct Mover : engine::Component {
  ENGINE_COMPONENT(Mover)
  void OnFrame() override {
    // The step is one unit per frame whatever the delta, so a target that starts at x = 0 stands
    // at x = n after n frames.
    engine::Transform& t = GetTransform();
    t.SetPosition(t.Position() + Vector3(1, 0, 0));
  }
};

class FollowAndRotateTest : public ::testing::Test {
 protected:
  void Frames(int count, float delta = 1.0f / 60.0f) {
    for (int i = 0; i < count; ++i) engine.Tick(delta);
  }

  // The 30 degree turn about z gives the follower a rotation unlike any target's here, so a copied
  // rotation can be told from a kept one.
  ObjectFollow& MakeFollower(engine::Transform* target, bool followRotation, Vector3 offset) {
    engine::SceneObject& object = engine.CreateObject("Follower");
    object.GetTransform().SetLocalEulerAngles({0, 0, 30});
    ObjectFollow& follower = object.AddComponent<ObjectFollow>();
    follower.target = engine::TransformRef(target);
    follower.followRotation = followRotation;
    follower.offset = offset;
    return follower;
  }

  // Declared before the engine, so it is constructed first and destroyed last.
  testing_support::QuietCapture log;
  engine::Engine engine;
};

}  // namespace

TEST_F(FollowAndRotateTest, AFollowerTakesTheTargetsPoseOfTheSameFrameWithTheOffsetInWorldAxes) {
  for (bool followRotation : {true, false}) {
    SCOPED_TRACE(followRotation);
    engine::SceneObject& target = engine.CreateObject("Target");
    // The turn exposes an offset applied in the target's own axes: {0, 2, 1} would become {1, 2,
    // 0} and put the follower at {4, 2, 0} instead of {3, 2, 1}.
    target.GetTransform().SetEulerAngles({0, 90, 0});
    target.AddComponent<Mover>();
    ObjectFollow& follower = MakeFollower(&target.GetTransform(), followRotation, {0, 2, 1});
    const engine::Quaternion own = follower.GetTransform().Rotation();
    Frames(3);
    EXPECT_TRUE(engine::ApproximatelyEqual(follower.GetTransform().Position(), {3, 2, 1}))
        << "the offset does not turn with the target, and the target's move of this frame counts";
    const engine::Quaternion expected = followRotation ? target.GetTransform().Rotation() : own;
    // A quaternion and its negative describe the same rotation, so the absolute dot product is
    // compared with 1.
    EXPECT_NEAR(std::fabs(glm::dot(follower.GetTransform().Rotation(), expected)), 1, 1e-6f);
    engine.Destroy(target);
    engine.Destroy(follower.Object());
    // Lets the pending destruction happen, so the second pass starts without the first pair.
    Frames(1);
  }
}

TEST_F(FollowAndRotateTest, AFollowerWithoutTargetOrWithADestroyedOneStaysWhereItIs) {
  ObjectFollow& idle = MakeFollower(nullptr, true, {0, 0, 0});
  idle.GetTransform().SetPosition({5, 5, 5});
  engine::SceneObject& target = engine.CreateObject("Target");
  target.AddComponent<Mover>();
  ObjectFollow& follower = MakeFollower(&target.GetTransform(), true, {0, 0, 0});
  Frames(2);
  EXPECT_TRUE(engine::ApproximatelyEqual(follower.GetTransform().Position(), {2, 0, 0}));
  // The target lives through one more frame: its Mover takes it from x = 2 to 3 and the follower
  // copies that. The other two frames must leave the follower at 3.
  engine.Destroy(target);
  Frames(3);
  EXPECT_TRUE(engine::ApproximatelyEqual(follower.GetTransform().Position(), {3, 0, 0}))
      << "followed in the frame of the destruction (still alive), then left alone";
  EXPECT_TRUE(engine::ApproximatelyEqual(idle.GetTransform().Position(), {5, 5, 5}));
  // A missing target is a normal state for a follower and must not produce a log line.
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(FollowAndRotateTest, SetTargetTakesEffectAtTheNextStep) {
  engine::SceneObject& a = engine.CreateObject("A");
  engine::SceneObject& b = engine.CreateObject("B");
  b.GetTransform().SetPosition({0, 0, 9});
  ObjectFollow& follower = MakeFollower(&a.GetTransform(), false, {0, 1, 0});
  Frames(1);
  // Shows that the follower really was at A, so the z of 9 below can only come from the switch to
  // B.
  EXPECT_TRUE(engine::ApproximatelyEqual(follower.GetTransform().Position(), {0, 1, 0}));
  follower.SetTarget(&b.GetTransform());
  Frames(1);
  EXPECT_TRUE(engine::ApproximatelyEqual(follower.GetTransform().Position(), {0, 1, 9}));
}

TEST_F(FollowAndRotateTest, ARotatorTurnsAtItsRateWhateverTheFrameRate) {
  struct Case {
    float fps;
    float speed;
    float expectedY;
  };
  // Each case runs for one second in total. At 25 fps and speed 2 a frame turns 90 * 2 * 0.04 =
  // 7.2 degrees, and 25 frames make 180.
  for (const Case& c : {Case{60, 1, 90}, Case{30, 1, 90}, Case{60, 2, 180}, Case{25, 2, 180}}) {
    SCOPED_TRACE(testing::Message() << c.fps << " fps, speed " << c.speed);
    engine::SceneObject& object = engine.CreateObject("Spinner");
    D_Rotator& rotator = object.AddComponent<D_Rotator>();
    rotator.rotationVector = {0, 90, 0};  // fixed on creation: this one keeps the zero rate
    EXPECT_EQ(rotator.RotationValue(), Vector3(0, 0, 0));
    engine.Destroy(object);
    engine::SceneObject& spinner = engine.CreateObject("Spinner");
    // While the object is inactive the component's creation step waits, so the rate is taken from
    // the fields set below and not from their defaults.
    spinner.SetActive(false);
    D_Rotator& live = spinner.AddComponent<D_Rotator>();
    live.rotationVector = {0, 90, 0};
    live.rotationSpeed = c.speed;
    spinner.SetActive(true);
    Frames(static_cast<int>(c.fps), 1.0f / c.fps);
    const Vector3 angles = spinner.GetTransform().LocalEulerAngles();
    EXPECT_NEAR(angles.y, c.expectedY, 1e-2f);
    // Maps angles just under 360 to small negatives, so rounding on either side of zero passes:
    // 359.9995 becomes 539.9995, then 179.9995, then -0.0005.
    EXPECT_NEAR(std::fmod(angles.x + 180, 360) - 180, 0, 1e-3f);
    EXPECT_NEAR(std::fmod(angles.z + 180, 360) - 180, 0, 1e-3f);
    engine.Destroy(spinner);
    // A frame of zero length carries out the destruction without advancing game time.
    Frames(1, 0);
  }
}

TEST_F(FollowAndRotateTest, TheRotationSpeedIsReadEveryFrame) {
  engine::SceneObject& spinner = engine.CreateObject("Spinner");
  spinner.SetActive(false);
  D_Rotator& rotator = spinner.AddComponent<D_Rotator>();
  rotator.rotationVector = {0, 90, 0};
  spinner.SetActive(true);
  Frames(30);  // 45 degrees
  // Unlike rotationVector, the speed may change on a live rotator: the angle must stop at 45 and
  // not go on to 90.
  rotator.rotationSpeed = 0;
  Frames(30);
  EXPECT_NEAR(spinner.GetTransform().LocalEulerAngles().y, 45, 1e-2f);
}

TEST_F(FollowAndRotateTest, RotatorsWithTheSameSeededRangeDrawTheSameRateOnce) {
  auto make = [&](const char* name) -> D_Rotator& {
    engine::SceneObject& object = engine.CreateObject(name);
    object.SetActive(false);
    D_Rotator& rotator = object.AddComponent<D_Rotator>();
    rotator.rotateBetweenValues = true;
    // Lies far outside the range below, so using this fixed rate instead of a drawn one would fail
    // the check on y.
    rotator.rotationVector = {1000, 1000, 1000};
    rotator.rotationVectorData.useSeed = true;
    rotator.rotationVectorData.seed = 42;
    rotator.rotationVectorData.minValue = {0, 30, -10};
    rotator.rotationVectorData.maxValue = {0, 60, 10};
    object.SetActive(true);
    return rotator;
  };
  D_Rotator& a = make("A");
  D_Rotator& b = make("B");
  // B is created after A and still draws the same value, so the seeded draw does not depend on
  // draws made before it.
  EXPECT_EQ(a.RotationValue(), b.RotationValue());
  EXPECT_GE(a.RotationValue().y, 30);
  EXPECT_LE(a.RotationValue().y, 60);
  Frames(10);
  EXPECT_EQ(a.RotationValue(), b.RotationValue()) << "drawn once, on creation";
}

TEST_F(FollowAndRotateTest, AScreenFollowerKeepsItsRectOverTheTargetFoundByItsScenePath) {
  engine::SceneObject& cameraObject = engine.CreateObject("Main Camera");
  cameraObject.GetTransform().SetPosition({0, 5, -10});
  engine::Camera& camera = cameraObject.AddComponent<engine::Camera>();
  engine::SceneObject& canvasObject = engine.CreateObject("Canvas");
  engine::Canvas& canvas = canvasObject.AddComponent<engine::Canvas>();
  engine::SceneObject& marker = engine.CreateObject("Marker", &canvasObject.GetTransform());
  engine::UiRect& rect = marker.AddComponent<engine::UiRect>();
  UI_ScreenObjectFollow& follower = marker.AddComponent<UI_ScreenObjectFollow>();
  follower.targetScenePath = "Level/Goal";
  follower.offset = {0, 1, 0};
  Frames(1);
  EXPECT_EQ(rect.AnchoredPosition(), engine::Vector2(0, 0)) << "no level yet: it stays";

  auto makeLevel = [&](Vector3 goalAt) -> engine::SceneObject& {
    engine::SceneObject& level = engine.CreateObject("Level");
    engine::SceneObject& goal = engine.CreateObject("Goal", &level.GetTransform());
    goal.GetTransform().SetPosition(goalAt);
    goal.AddComponent<Mover>();
    return level;
  };
  engine::SceneObject& first = makeLevel({2, 0, 10});
  Frames(1);
  // Read after the frame, so it includes the Mover's step from x = 2 to 3. The rect matches only
  // if the follower runs after that move.
  const Vector3 goal = first.GetTransform().Child(0).Position();
  EXPECT_EQ(rect.AnchoredPosition(),
            engine::WorldPointToCentredAnchoredPosition(goal + Vector3(0, 1, 0), camera, *canvas.Rect()));
  engine.Destroy(first);
  // The first level has to be gone before another of the same name is made, so that the path leads
  // to one goal only.
  Frames(1);
  makeLevel({-3, 0, 12});
  Frames(1);
  const Vector3 second = engine.ActiveScene().Find("Level/Goal")->GetTransform().Position();
  EXPECT_EQ(rect.AnchoredPosition(),
            engine::WorldPointToCentredAnchoredPosition(second + Vector3(0, 1, 0), camera, *canvas.Rect()))
      << "the next level's goal is found once the first is gone";
  // Neither the frame before the first level nor the gap between levels may log anything: a path
  // that finds nothing is simply tried again.
  EXPECT_TRUE(log.Lines().empty());
}
