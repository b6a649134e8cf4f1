/*
 * Checks a component that shakes a camera by a "trauma" value, which decays over time and scales
 * random or noise offsets of the camera's rotation. A call that starts a shake runs its first step
 * at once; further steps come from engine ticks of 0.02 s. Tests therefore count one step more
 * than the ticks they run. Besides the trauma arithmetic and the size of the offsets, they check
 * that the camera's resting rotation comes back exactly, also after a deactivation or after
 * something else has turned the camera.
 */
#include "framework/effects/D_CameraShaker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "framework/effects/EffectsTypes.h"
#include "framework/random/D_Rng.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/noise/PerlinNoise.h"
#include "tests/support/TestLog.h"

using D_Framework::D_CameraShaker;
using D_Framework::D_Rng;
using engine::Vector3;
using Method = D_CameraShaker::ShakeMethod;
using Reduction = D_CameraShaker::ShakeReductionType;

namespace {

// With the usual authored rate of 0.5 per second, one step takes 0.5 * 0.02 = 0.01 off the trauma.
constexpr float kStep = 0.02f;  // one physics step per frame

/// An Euler angle in [0, 360) as a signed offset from 0.
float Signed(float degrees) { return degrees > 180.0f ? degrees - 360.0f : degrees; }

class D_CameraShakerTest : public ::testing::Test {
 protected:
  D_CameraShakerTest() {
    camera = &engine.CreateObject("Main Camera").GetTransform();
    engine.Tick(kStep);  // the frame delta the starting calls read is one physics step
  }

  /// A shaker made with these authored values (the decay rate is read on creation).
  D_CameraShaker& MakeShaker(float magnitudeReduction, Method method = Method::Random,
                             Reduction reduction = Reduction::Quadratic, int32_t seed = 0) {
    engine::SceneObject& object = engine.CreateObject("CameraShaker");
    // The object stays inactive while the fields are set, so that activation sees the authored
    // values. Set on an active object, the decay rate would be read too early, and a ShakeFor
    // would later restore the wrong one.
    object.SetActive(false);
    D_CameraShaker& shaker = object.AddComponent<D_CameraShaker>();
    shaker.targetCamera = engine::TransformRef(camera);
    shaker.magnitudeReduction = magnitudeReduction;
    shaker.shakeMethod = method;
    shaker.shakeReductionType = reduction;
    shaker.seed = seed;
    object.SetActive(true);
    return shaker;
  }

  // 50 steps make one second of game time.
  void Steps(int count) {
    for (int i = 0; i < count; ++i) engine.Tick(kStep);
  }

  // Declared before the engine, so it is built first and destroyed last, and also captures what
  // the engine logs while starting and shutting down.
  testing_support::QuietCapture log;
  engine::Engine engine;
  engine::Transform* camera = nullptr;
};

}  // namespace

TEST_F(D_CameraShakerTest, TheFirstStepDecaysInsideTheStartingCall) {
  D_CameraShaker& shaker = MakeShaker(0.5f);
  shaker.AddShake(0.3f);
  EXPECT_TRUE(shaker.IsShaking());
  // 0.3 - 0.01 = 0.29 straight after the call, before any further tick.
  EXPECT_EQ(shaker.Trauma(), 0.3f - 0.5f * kStep);
  EXPECT_NE(camera->LocalRotation(), engine::IdentityRotation()) << "the first step already shakes";
}

TEST_F(D_CameraShakerTest, TraumaArithmeticWithoutDecay) {
  struct Case {
    const char* name;
    float startTrauma;
    std::function<void(D_CameraShaker&)> add;
    float expected;
  };
  // The three adds differ in their limit. AddShake sums up to 1. AddClampShake sums up to the
  // given cap, so 0.7 + 0.5 stops at 0.8, but a trauma of 0.9 already above the cap is not
  // lowered. AddLimitedShake does not sum: it raises the trauma to the amount, so 0.1 becomes 0.3
  // and 0.5 stays.
  const std::vector<Case> cases = {
      {"AddShake 0.3 twice", 0, [](D_CameraShaker& s) { s.AddShake(0.3f), s.AddShake(0.3f); }, 0.3f + 0.3f},
      {"AddShake 0.8 twice", 0, [](D_CameraShaker& s) { s.AddShake(0.8f), s.AddShake(0.8f); }, 1},
      {"AddClampShake at 0.7", 0.7f, [](D_CameraShaker& s) { s.AddClampShake(0.5f, 0.8f); }, 0.8f},
      {"AddClampShake at 0.1", 0.1f, [](D_CameraShaker& s) { s.AddClampShake(0.5f, 0.8f); }, 0.1f + 0.5f},
      {"AddClampShake at 0.9", 0.9f, [](D_CameraShaker& s) { s.AddClampShake(0.5f, 0.8f); }, 0.9f},
      {"AddLimitedShake at 0.5", 0.5f, [](D_CameraShaker& s) { s.AddLimitedShake(0.3f); }, 0.5f},
      {"AddLimitedShake at 0.1", 0.1f, [](D_CameraShaker& s) { s.AddLimitedShake(0.3f); }, 0.3f},
      {"SetShake 2", 0.4f, [](D_CameraShaker& s) { s.SetShake(2); }, 1},
      {"SetShake -1", 0.4f, [](D_CameraShaker& s) { s.SetShake(-1); }, 0},
      {"a negative add", 0.4f, [](D_CameraShaker& s) { s.AddShake(-0.7f); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Engine fresh;  // every case on its own shaker
    engine::Transform& cam = fresh.CreateObject("Main Camera").GetTransform();
    fresh.Tick(kStep);
    engine::SceneObject& object = fresh.CreateObject("CameraShaker");
    D_CameraShaker& shaker = object.AddComponent<D_CameraShaker>();
    shaker.targetCamera = engine::TransformRef(&cam);
    // Without this the first step inside each starting call would take decay off the expected
    // sums. Setting it after the component was added is enough here, as no case uses ShakeFor,
    // which puts the authored rate back.
    shaker.magnitudeReduction = 0;
    if (c.startTrauma > 0) shaker.SetShake(c.startTrauma);
    ASSERT_FLOAT_EQ(shaker.Trauma(), c.startTrauma);
    c.add(shaker);
    EXPECT_FLOAT_EQ(shaker.Trauma(), c.expected);
  }
}

TEST_F(D_CameraShakerTest, SetShakeBelowZeroAtRestEndsAtItsFirstStepAndLeavesTheCamera) {
  camera->SetLocalEulerAngles({10, 20, 0});
  const engine::Quaternion before = camera->LocalRotation();
  D_CameraShaker& shaker = MakeShaker(0.5f);
  // The -1 is clamped to 0, so the first step inside the call already finds nothing left and ends
  // the shake.
  shaker.SetShake(-1);
  EXPECT_EQ(shaker.Trauma(), 0);
  EXPECT_FALSE(shaker.IsShaking());
  EXPECT_EQ(camera->LocalRotation(), before);
}

TEST_F(D_CameraShakerTest, AShakeForHoldsItsTraumaThenDecaysAtTheAuthoredRate) {
  D_CameraShaker& shaker = MakeShaker(0.5f);
  shaker.ShakeFor(0.5f, 2);
  Steps(99);  // 1.98 s
  EXPECT_EQ(shaker.Trauma(), 0.5f);
  // The hold works by setting the public rate to 0 for its duration; code that reads or writes
  // magnitudeReduction meanwhile meets that 0, not the authored rate.
  EXPECT_EQ(shaker.magnitudeReduction, 0);
  Steps(2);  // past 2 s: the rate is back
  EXPECT_EQ(shaker.magnitudeReduction, 0.5f);
  Steps(25);  // half a second of decay
  // 25 steps of 0.01 take 0.5 down to 0.25. The tolerance allows for one step more or less, as the
  // hold may end on either of the two steps before.
  EXPECT_NEAR(shaker.Trauma(), 0.25f, 0.011f);
}

TEST_F(D_CameraShakerTest, OffsetsStayWithinMaxShakeTimesTheShakeFactor) {
  struct Case {
    Reduction reduction;
    float trauma;
    float bound;
  };
  // The bound is 15 degrees times the trauma raised to the reduction's power: 15 * 1 = 15, 15 *
  // 0.5^2 = 3.75 and 15 * 0.5^3 = 1.875.
  for (const Case& c : {Case{Reduction::Linear, 1, 15}, Case{Reduction::Quadratic, 0.5f, 3.75f},
                        Case{Reduction::Cubic, 0.5f, 1.875f}}) {
    SCOPED_TRACE(static_cast<int>(c.reduction));
    engine::Engine fresh;
    engine::Transform& cam = fresh.CreateObject("Main Camera").GetTransform();
    fresh.Tick(kStep);
    D_CameraShaker& shaker = fresh.CreateObject("CameraShaker").AddComponent<D_CameraShaker>();
    shaker.targetCamera = engine::TransformRef(&cam);
    shaker.magnitudeReduction = 0;
    shaker.shakeMethod = Method::Random;
    shaker.shakeReductionType = c.reduction;
    shaker.SetShake(c.trauma);
    float largest = 0;
    for (int step = 0; step < 300; ++step) {
      // Read before the tick, so the offset made inside SetShake is checked too.
      const Vector3 angles = cam.LocalEulerAngles();
      for (int axis = 0; axis < 3; ++axis) {
        const float offset = std::fabs(Signed(angles[axis]));
        EXPECT_LE(offset, c.bound + 1e-3f);
        largest = std::max(largest, offset);
      }
      fresh.Tick(kStep);
    }
    // 300 steps on three axes give 900 draws, enough for one to pass nine tenths of the bound.
    EXPECT_GT(largest, c.bound * 0.9f) << "the bound is reached, not only respected";
  }
}

TEST_F(D_CameraShakerTest, TraumaOneDecaysInAboutTwoSecondsToExactlyTheRestingRotation) {
  camera->SetLocalEulerAngles({28, 10, 0});
  const engine::Quaternion rest = camera->LocalRotation();
  D_CameraShaker& shaker = MakeShaker(0.5f, Method::Noise);
  shaker.AddShake(1);
  EXPECT_FLOAT_EQ(shaker.Trauma(), 1 - 0.01f);
  int steps = 0;
  bool moved = false;
  // The step limit ends the loop if the shake never does; the range check below then fails instead
  // of the test hanging.
  while (shaker.IsShaking() && steps < 1000) {
    engine.Tick(kStep);
    ++steps;
    moved = moved || camera->LocalRotation() != rest;
  }
  EXPECT_TRUE(moved);
  // Trauma 1 lasts 100 steps of 0.01, the first of them inside AddShake. The range leaves room for
  // float rounding near zero.
  EXPECT_GE(steps, 99);
  EXPECT_LE(steps, 101);
  // Compared exactly: offsets that pile up from step to step, or a last one left in place, would
  // show as drift.
  EXPECT_EQ(camera->LocalRotation(), rest);
}

TEST_F(D_CameraShakerTest, ARotationAnotherMoverWritesMidShakeIsWhereTheShakeGoesOnAndEnds) {
  camera->SetLocalEulerAngles({28, 10, 0});
  D_CameraShaker& shaker = MakeShaker(0.5f, Method::Random, Reduction::Linear);
  shaker.AddShake(0.5f);
  Steps(5);
  camera->SetLocalEulerAngles({36, 350, 0});  // another mover turns the camera mid-shake
  const engine::Quaternion moved = camera->LocalRotation();
  const Vector3 movedAngles = camera->LocalEulerAngles();
  float largest = 0;
  for (int step = 0; step < 1000 && shaker.IsShaking(); ++step) {
    engine.Tick(kStep);
    const Vector3 angles = camera->LocalEulerAngles();
    // The remainder handles the wrap at 360: an offset of -7.5 from 0 reads as 352.5 and comes
    // back as -7.5. A shake still centred on the first rotation would fail on the y axis, where 10
    // and 350 lie 20 degrees apart.
    for (int axis = 0; axis < 3; ++axis) {
      // Linear at trauma 0.5 or less: each angle at most 7.5 degrees off the mover's, not off the first.
      const float offset = std::fabs(std::remainder(angles[axis] - movedAngles[axis], 360.0f));
      EXPECT_LE(offset, 7.5f + 1e-3f) << "step " << step << " axis " << axis;
      largest = std::max(largest, offset);
    }
  }
  EXPECT_GT(largest, 0.5f) << "the shake went on about the new rotation";
  EXPECT_FALSE(shaker.IsShaking());
  EXPECT_EQ(camera->LocalRotation(), moved);
}

TEST_F(D_CameraShakerTest, RandomDrawsThreeValuesPerStepInAxisOrderSoTheSeedReplaysTheShake) {
  D_CameraShaker& shaker = MakeShaker(0, Method::Random, Reduction::Linear, 7);
  // A second generator with the shaker's seed predicts each offset, provided both draw the same
  // values in the same order.
  D_Rng replay(7);
  shaker.AddShake(1);
  for (int step = 1; step <= 5; ++step) {
    SCOPED_TRACE(step);
    // The position is already 3 at step 1, because AddShake made the first three draws; the tick
    // at the end of the loop makes the next three.
    EXPECT_EQ(shaker.Rng()->GetPosition(), 3 * step);
    const Vector3 angles = camera->LocalEulerAngles();
    for (int axis = 0; axis < 3; ++axis)
      EXPECT_NEAR(Signed(angles[axis]), 15 * replay.RollRandomFloatMinusOneToOne(), 1e-3f);
    engine.Tick(kStep);
  }
}

TEST_F(D_CameraShakerTest, NoiseWalksTheDiagonalFromZeroTwentyAndFortyByNoiseSpeed) {
  D_CameraShaker& shaker = MakeShaker(0, Method::Noise, Reduction::Linear);
  shaker.AddShake(1);
  // Perlin noise is 0.5 on the lattice, so the first step has no offset on any axis.
  EXPECT_NEAR(camera->LocalRotation().w, 1, 1e-6f);
  engine.Tick(kStep);
  const Vector3 angles = camera->LocalEulerAngles();
  const float starts[3] = {0, 20, 40};
  for (int axis = 0; axis < 3; ++axis) {
    // After one further step each axis has moved 0.2 along both coordinates, which is 10 per
    // second at 0.02 s a step.
    const float c = starts[axis] + 0.2f;
    // Noise around 0.5 is mapped by 2n - 1 to a signed factor, then scaled by 15 degrees; trauma 1
    // with linear reduction leaves it unreduced.
    EXPECT_NEAR(Signed(angles[axis]), 15 * (2 * engine::PerlinNoise(c, c) - 1), 1e-3f) << axis;
  }
  EXPECT_EQ(shaker.Rng()->GetPosition(), 0) << "noise draws nothing from the generator";
}

TEST_F(D_CameraShakerTest, WithoutATargetCameraEachCallLogsOneErrorAndDoesNothing) {
  D_CameraShaker& shaker = MakeShaker(0.5f);
  // Cleared after activation, so the calls themselves have to notice the missing camera.
  shaker.targetCamera = {};
  shaker.AddShake(0.5f);
  shaker.SetShake(0.5f);
  shaker.ShakeFor(0.5f, 1);
  EXPECT_EQ(log.Lines().size(), 3u);
  EXPECT_EQ(log.CountPrefix("D_CameraShaker.AddShake on \"CameraShaker\": targetCamera is not set"), 1);
  EXPECT_EQ(log.CountPrefix("D_CameraShaker.ShakeFor on \"CameraShaker\": targetCamera is not set"), 1);
  EXPECT_EQ(shaker.Trauma(), 0);
  EXPECT_FALSE(shaker.IsShaking());
  // ShakeFor must give up before it sets the rate to 0; otherwise a later shake would not decay.
  EXPECT_EQ(shaker.magnitudeReduction, 0.5f);
}

TEST_F(D_CameraShakerTest, DeactivatingTheShakerMidShakePutsTheRestingRotationBack) {
  const engine::Quaternion rest = camera->LocalRotation();
  D_CameraShaker& shaker = MakeShaker(0.5f);
  shaker.AddShake(1);
  Steps(3);
  // Deactivation has to undo the offset itself, since no further step will run to bring the camera
  // back.
  shaker.Object().SetActive(false);
  EXPECT_FALSE(shaker.IsShaking());
  EXPECT_EQ(camera->LocalRotation(), rest);
  shaker.Object().SetActive(true);
  shaker.AddShake(0.5f);
  EXPECT_TRUE(shaker.IsShaking()) << "a later add starts a new shake";
}

TEST_F(D_CameraShakerTest, TheDesignerButtonsShakeWithTheTestAmount) {
  engine::TypeRegistry types;
  // The buttons are found by name through the type registry, so this also covers their
  // registration.
  D_Framework::RegisterEffectsTypes(types);
  ASSERT_TRUE(types.Problems().empty());
  const engine::TypeInfo* info = types.FindType("D_CameraShaker");
  ASSERT_NE(info, nullptr);
  D_CameraShaker& shaker = MakeShaker(0.5f);
  info->FindButton("Shake")->run(shaker);
  // The test amount is 0.2, less the first step's 0.01.
  EXPECT_EQ(shaker.Trauma(), 0.2f - 0.5f * kStep);
  info->FindButton("ShakeForTest")->run(shaker);
  EXPECT_EQ(shaker.magnitudeReduction, 0);
  // 51 steps are 1.02 s, just past the hold, so the authored rate must be back.
  Steps(51);  // m_testShakeDuration is 1 s
  EXPECT_EQ(shaker.magnitudeReduction, 0.5f);
}
