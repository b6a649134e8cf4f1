/*
 * Tests the feedback around play: the camera's glide to a level's viewpoint, the pulse of a scaled
 * object and the haptic pulse. The camera is driven only through the LevelInitialized event, as
 * its controller listens for it, while pulses and vibrations are called directly. Tests then run
 * the scene's clock to chosen moments and compare the transform with the pose expected there.
 * Several also check that no tween is left alive.
 */
#include <gtest/gtest.h>

#include "framework/core/events/EventController.h"
#include "framework/effects/D_CameraShaker.h"
#include "game/level/LevelEventData.h"
#include "game/ui/CameraController.h"
#include "game/ui/ScaleController.h"
#include "game/ui/VibrationController.h"
#include "platform/haptics/Haptics.h"
#include "tests/game/ui/HudTestScene.h"
#include "tests/support/TestLog.h"

using D_Framework::Events::EventController;
using D_Framework::Events::ObservedEventType;
using engine::SceneObject;
using engine::Transform;
using engine::Vector3;

namespace {

// Compares each component as a plain number, without wrapping angles at 360. Expected angles must
// be in the form the transform returns, such as 350 and not -10.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance, const char* what = "") {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// Holds a camera that starts away from the default viewpoint, in position and in rotation, so a
// glide to the default can be told from no movement.
class CameraControllerTest : public hud_test::HudScene {
 protected:
  CameraControllerTest() : cameraObject(engine.CreateObject("Camera")) {
    cameraObject.GetTransform().SetPosition({0, 10, -10});
    cameraObject.GetTransform().SetEulerAngles({30, 0, 0});
    controller = &cameraObject.AddComponent<CameraController>();
    controller->defaultCameraPosition = &Viewpoint("Default", {0, 6, -14}, {20, 0, 0});
  }
  Transform& Viewpoint(const char* name, Vector3 position, Vector3 euler) {
    Transform& t = engine.CreateObject(name).GetTransform();
    t.SetPosition(position);
    t.SetEulerAngles(euler);
    return t;
  }
  // Announces a level the way the controller hears of it. A null target makes an empty reference,
  // which stands for a level that names no camera target.
  void Initialize(const Transform* target) {
    EventController::TriggerEvent(ObservedEventType::LevelInitialized,
                                  LevelInitializedData(engine::TransformRef(target), 2, 0));
  }
  Transform& Camera() { return cameraObject.GetTransform(); }

  SceneObject& cameraObject;
  CameraController* controller = nullptr;
};

}  // namespace

TEST_F(CameraControllerTest, GlidesToTheLevelsViewpointOverTheTransitionDuration) {
  Transform& target = Viewpoint("Level view", {4, 8, -6}, {40, 350, 0});
  Initialize(&target);
  RunUntil(0.5);
  // The way is 6 units long. The loose bounds only require that the camera has left the start and
  // not yet arrived, so they do not depend on the exact easing.
  EXPECT_GT(engine::Distance(Camera().Position(), {0, 10, -10}), 0.5f);
  EXPECT_GT(engine::Distance(Camera().Position(), {4, 8, -6}), 0.3f);
  RunUntil(1.0);
  ExpectNear(Camera().Position(), {4, 8, -6}, 1e-4f);
  ExpectNear(Camera().EulerAngles(), {40, 350, 0}, 1e-2f);
}

TEST_F(CameraControllerTest, AShakeThatOutlastsTheGlideEndsAtTheNewViewpoint) {
  D_Framework::D_CameraShaker& shaker = engine.CreateObject("CameraShaker").AddComponent<D_Framework::D_CameraShaker>();
  shaker.targetCamera = engine::TransformRef(&Camera());
  Transform& target = Viewpoint("Level view", {4, 8, -6}, {36, 350, 0});
  // The shake starts before the glide, so the pose it began at is the old one. Putting that pose
  // back when it ends at 1.4 s would undo the finished glide.
  shaker.ShakeFor(0.2f, 1);  // held for 1 s, then 0.4 s of decay: past the 1 s glide
  Initialize(&target);
  RunUntil(1.2);
  EXPECT_TRUE(shaker.IsShaking()) << "the shake outlasts the glide";
  RunUntil(3.0);
  EXPECT_FALSE(shaker.IsShaking());
  ExpectNear(Camera().Position(), {4, 8, -6}, 1e-4f);
  ExpectNear(Camera().EulerAngles(), {36, 350, 0}, 1e-2f, "the glide's rotation, not the one the shake began at");
}

TEST_F(CameraControllerTest, ALevelWithoutACameraTargetSendsTheCameraToTheDefaultViewpoint) {
  Initialize(nullptr);
  RunUntil(1.0);
  ExpectNear(Camera().Position(), {0, 6, -14}, 1e-4f);
  ExpectNear(Camera().EulerAngles(), {20, 0, 0}, 1e-2f);
}

TEST_F(CameraControllerTest, ATargetWhereTheCameraStandsLeavesItAloneRotationIncluded) {
  // Same position but another rotation: the position alone decides whether a glide starts, so the
  // target's rotation is not taken over.
  Transform& here = Viewpoint("Same spot", {0, 10, -10}, {10, 90, 0});
  Initialize(&here);
  EXPECT_EQ(tweens.LiveCount(), 0);
  RunUntil(1.0);
  EXPECT_EQ(Camera().Position(), Vector3(0, 10, -10));
  ExpectNear(Camera().EulerAngles(), {30, 0, 0}, 1e-3f);
}

TEST_F(CameraControllerTest, NoTargetAndNoDefaultIsReportedAndTheCameraStays) {
  testing_support::QuietCapture log;
  // The fixture sets a default viewpoint, so it has to be removed to leave the controller with
  // nowhere to go.
  controller->defaultCameraPosition.Reset();
  Initialize(nullptr);
  RunUntil(1.0);
  EXPECT_EQ(Camera().Position(), Vector3(0, 10, -10));
  EXPECT_EQ(log.CountPrefix("CameraController on \"Camera\": the level names no camera target"), 1);
}

TEST_F(CameraControllerTest, ALevelInitializedWithoutItsPayloadIsReported) {
  testing_support::QuietCapture log;
  // The event accepts a payload of another type, here an int, so the handler must check what it
  // received before reading a target from it.
  EventController::TriggerEvent(ObservedEventType::LevelInitialized, 7);
  EXPECT_EQ(log.Count(engine::LogLevel::Error,
                      "CameraController on \"Camera\": LevelInitialized came without LevelInitializedData"),
            1);
}

namespace {

// Holds an object with a different scale on each axis, which shows that a pulse multiplies every
// axis and does not set one common size.
class ScaleControllerTest : public hud_test::HudScene {
 protected:
  ScaleControllerTest() : object(engine.CreateObject("Pulsing")) {
    object.GetTransform().SetLocalScale({1, 2, 0.5f});
    pulse = &object.AddComponent<ScaleController>();
  }
  Vector3 Scale() const { return object.GetTransform().LocalScale(); }

  SceneObject& object;
  ScaleController* pulse = nullptr;
};

}  // namespace

TEST_F(ScaleControllerTest, APulsePeaksAtTwiceTheRestSizeHalfwayAndRestsAtItsEnd) {
  pulse->ChangeScale();
  RunUntil(0.25);
  // Out-quad at half of the rise gives 1 - 0.5 × 0.5 = 0.75, so x is about 1.75 here.
  EXPECT_GT(Scale().x, 1.5f);  // out-quad: three quarters of the way up
  RunUntil(0.5);
  EXPECT_EQ(Scale(), Vector3(2, 4, 1));
  RunUntil(0.75);
  EXPECT_LT(Scale().x, 1.5f);
  RunUntil(1.0);
  EXPECT_EQ(Scale(), Vector3(1, 2, 0.5f));
  EXPECT_EQ(tweens.LiveCount(), 0);
}

TEST_F(ScaleControllerTest, ASecondPulseMidwaySnapsToTheRestSizeAndPlaysInFull) {
  pulse->ChangeScale();
  RunUntil(0.3);
  ASSERT_GT(Scale().x, 1.5f);
  // The new pulse starts at 0.3 s from the rest size, not from the enlarged one, or repeated
  // pulses would keep growing. It peaks at 0.8 s and ends at 1.3 s.
  pulse->ChangeScale();
  EXPECT_EQ(Scale(), Vector3(1, 2, 0.5f));
  RunUntil(0.8);
  EXPECT_EQ(Scale(), Vector3(2, 4, 1));
  RunUntil(1.0);
  EXPECT_GT(Scale().x, 1.0f);  // the first pulse would have ended here
  RunUntil(1.3);
  EXPECT_EQ(Scale(), Vector3(1, 2, 0.5f));
}

TEST_F(ScaleControllerTest, ThePulseUsesTheAuthoredFactorAndDuration) {
  // Both values are set after creation and still count, because ChangeScale reads them when the
  // pulse starts. Half of 0.4 s goes to the rise, so the peak is at 0.2 s.
  pulse->scaleMultiplier = 3;
  pulse->transitionDuration = 0.4f;
  pulse->ChangeScale();
  RunUntil(0.2);
  EXPECT_EQ(Scale(), Vector3(3, 6, 1.5f));
  RunUntil(0.4);
  EXPECT_EQ(Scale(), Vector3(1, 2, 0.5f));
}

TEST_F(ScaleControllerTest, TheRestSizeIsTheScaleAtCreation) {
  object.GetTransform().SetLocalScale({5, 5, 5});  // moved after creation: the pulse still returns to the first
  // A size given to the object after creation is lost at the next pulse, since the pulse ends at
  // the scale stored here.
  EXPECT_EQ(pulse->InitialScale(), Vector3(1, 2, 0.5f));
  pulse->ChangeScale();
  RunUntil(1.0);
  EXPECT_EQ(Scale(), Vector3(1, 2, 0.5f));
}

// Uses the camera fixture only for its running scene. Two calls must count as two pulses, so calls
// in the same frame are not merged.
TEST_F(CameraControllerTest, VibrateMediumIsOneHapticPulse) {
  VibrationController* vibration = VibrationController::Instance();
  ASSERT_NE(vibration, nullptr);
  vibration->VibrateMedium();
  vibration->VibrateMedium();
  EXPECT_EQ(engine::Haptics::PulseCount(engine), 2);
}
