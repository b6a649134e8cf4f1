// Bodies at rest fall asleep; every write and every contact from an awake body wakes them; a
// sleeping body stays inside the triggers it rests in.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "tests/platform/physics/PhysicsFixture.h"

using namespace engine;
using namespace physics_test;

namespace {

// One step is 1 / 50 = 0.02 seconds of simulated time; the step counts below hold only while the
// world steps at that rate.
constexpr int kStepsPerSecond = 50;
constexpr float kRadius = 0.5f;
// The centre sits one radius above the ground's top at y 0, so the ball starts in touch with it
// and has nothing to fall.
const Vector3 kRestingPlace{0, kRadius, 0};

class SleepTest : public PhysicsTest {
 protected:
  // Member initialisers run after the PhysicsTest constructor and before the test body, so the
  // ground is in the world before the first ball.
  SceneObject& ground = Box("Ground", {0, -0.5f, 0}, {20, 1, 20});  // top face at y = 0

  /// A ball resting on the ground, left alone until it sleeps.
  SceneObject& SleepingBall(const std::function<void(Rigidbody&)>& beforeRest = {}) {
    SceneObject& ball = Ball("Ball", kRestingPlace, kRadius);
    // An empty std::function would throw when called, and the parameter defaults to one.
    if (beforeRest) beforeRest(Body(ball));
    // 3 * 50 = 150 steps, a second more than the two seconds a body must stay slow before it
    // sleeps.
    Steps(3 * kStepsPerSecond);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function returns
    // a reference.
    EXPECT_TRUE(Body(ball).IsSleeping());
    return ball;
  }
};

// --- Falling asleep ---------------------------------------------------------------------------

struct RestCase {
  const char* name;
  Vector3 velocity;
  Vector3 angularVelocity;
  // Whether the motion is slow enough to sleep; the same flag then says whether the body stays
  // still and has lost its velocity.
  bool sleeps;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the struct's
// raw bytes.
void PrintTo(const RestCase& c, std::ostream* out) { *out << c.name; }

// Built on PhysicsTest, not SleepTest: without a ground there is no contact or friction to change
// the motion being measured.
class SleepThresholdTest : public PhysicsTest, public ::testing::WithParamInterface<RestCase> {};

// Bullet's usual thresholds: below 0.8 units and 1 radian a second for two seconds.
TEST_P(SleepThresholdTest, ABodyBelowTheThresholdsForTwoSecondsSleepsAndStops) {
  const RestCase& c = GetParam();
  SceneObject& ball = Ball("Ball", {0, 0, 0}, kRadius);
  Rigidbody& body = Body(ball);
  // With gravity and angular drag off, the velocities set below last, so each case stays on its
  // side of the threshold for the whole run.
  body.SetUseGravity(false);
  body.angularDrag = 0;
  body.SetVelocity(c.velocity);
  body.SetAngularVelocity(c.angularVelocity);
  // 50 * 19 / 10 = 95 steps, or 1.9 seconds: too early to sleep even for the still ball. The next
  // 25 steps bring it to 120, or 2.4 seconds, which is past the limit.
  Steps(kStepsPerSecond * 19 / 10);
  EXPECT_FALSE(body.IsSleeping()) << "asleep before two seconds";
  Steps(kStepsPerSecond / 2);
  EXPECT_EQ(body.IsSleeping(), c.sleeps);

  const Vector3 position = ball.GetTransform().Position();
  const Quaternion rotation = ball.GetTransform().Rotation();
  Steps(kStepsPerSecond);
  // Compared exactly, and in both parts: a body that only spins keeps its position and shows its
  // motion in the rotation alone.
  const bool still = ball.GetTransform().Position() == position && ball.GetTransform().Rotation() == rotation;
  EXPECT_EQ(still, c.sleeps) << "a sleeping body stays as it is";
  // A slow drifter is set going at 0.5 units a second; falling asleep must bring that to exactly
  // zero.
  EXPECT_EQ(body.Velocity() == Vector3(0, 0, 0) && body.AngularVelocity() == Vector3(0, 0, 0), c.sleeps);
}

// Two moving cases lie under the limits, 0.5 against 0.8 and 0.8 against 1, and two lie just over
// them, 0.9 and 1.2.
INSTANTIATE_TEST_SUITE_P(Motions, SleepThresholdTest,
                         ::testing::Values(RestCase{"Still", {0, 0, 0}, {0, 0, 0}, true},
                                           RestCase{"SlowDrift", {0.5f, 0, 0}, {0, 0, 0}, true},
                                           RestCase{"Drift", {0, 0, 0.9f}, {0, 0, 0}, false},
                                           RestCase{"SlowSpin", {0, 0, 0}, {0, 0.8f, 0}, true},
                                           RestCase{"Spin", {0, 0, 0}, {1.2f, 0, 0}, false}),
                         [](const ::testing::TestParamInfo<RestCase>& info) { return info.param.name; });

TEST_F(SleepTest, ABallRestingOnTheGroundSleepsAndStaysPut) {
  SceneObject& ball = SleepingBall();
  const Vector3 resting = ball.GetTransform().Position();
  EXPECT_NEAR(resting.y, kRadius, 0.05f);
  Steps(5 * kStepsPerSecond);
  EXPECT_TRUE(Body(ball).IsSleeping());
  EXPECT_EQ(ball.GetTransform().Position(), resting);
  EXPECT_EQ(Probe(ball).Contacts(), 1) << "one contact-enter with the ground, kept while asleep";
}

// --- Waking -----------------------------------------------------------------------------------

/// What a wake case may touch: the world, the sleeping ball and its body, and more balls.
struct Sleeper {
  PhysicsWorld& world;
  SceneObject& ball;
  Rigidbody& body;
  // The cases are built outside a test and cannot reach the fixture, so its ball maker is handed
  // to them here.
  std::function<void(Vector3)> dropBallAt;
};

struct WakeCase {
  const char* name;
  /// What is done to the sleeping ball.
  std::function<void(Sleeper&)> write;
  /// Physics steps after it until the ball is looked at.
  int steps = 1;
  // False only for the control case, which shows that waiting alone does not wake the ball.
  bool wakes = true;
  /// Done before the ball is left to fall asleep.
  std::function<void(Rigidbody&)> beforeRest = {};
};

void PrintTo(const WakeCase& c, std::ostream* out) { *out << c.name; }

class WakeTest : public SleepTest, public ::testing::WithParamInterface<WakeCase> {};

TEST_P(WakeTest, EveryWriteAndEveryContactFromAnAwakeBodyWakesASleepingBody) {
  const WakeCase& c = GetParam();
  SceneObject& ball = SleepingBall(c.beforeRest);
  Sleeper sleeper{world, ball, Body(ball), [this](Vector3 at) { Ball("Dropped", at, kRadius); }};
  c.write(sleeper);
  Steps(c.steps);
  EXPECT_EQ(Body(ball).IsSleeping(), !c.wakes);
}

// EndDriven needs a body that fell asleep while driven, so that case calls BeginDriven before the
// rest.
INSTANTIATE_TEST_SUITE_P(Writes, WakeTest,
                         ::testing::Values(WakeCase{"NothingDone", [](Sleeper&) {}, kStepsPerSecond, false},
                                           WakeCase{"SetPosition",
                                                    [](Sleeper& s) {
                                                      s.body.SetPosition({1, kRadius, 0});
                                                    }},
                                           WakeCase{"SetRotation",
                                                    [](Sleeper& s) {
                                                      s.body.SetRotation(FromEuler({0, 30, 0}));
                                                    }},
                                           WakeCase{"MovePosition",
                                                    [](Sleeper& s) {
                                                      s.body.MovePosition({0, 1, 0});
                                                    }},
                                           WakeCase{"SetVelocityEvenToZero",
                                                    [](Sleeper& s) {
                                                      // The sleeping ball's velocity is zero already, so
                                                      // it is the write itself that wakes it, not a
                                                      // changed value.
                                                      s.body.SetVelocity({0, 0, 0});
                                                    }},
                                           WakeCase{"SetAngularVelocity",
                                                    [](Sleeper& s) {
                                                      s.body.SetAngularVelocity({0, 0, 0});
                                                    }},
                                           WakeCase{"AddImpulseForce",
                                                    [](Sleeper& s) {
                                                      s.body.AddImpulseForce({0, 0, 0.01f});
                                                    }},
                                           WakeCase{"AddImpulseTorque",
                                                    [](Sleeper& s) {
                                                      s.body.AddImpulseTorque({0, 0.01f, 0});
                                                    }},
                                           WakeCase{"SetUseGravity", [](Sleeper& s) { s.body.SetUseGravity(true); }},
                                           WakeCase{"SetKinematic", [](Sleeper& s) { s.body.SetKinematic(true); }},
                                           WakeCase{"GravityFieldWritten",
                                                    [](Sleeper& s) { s.body.useGravity = false; }},
                                           WakeCase{"MassFieldWritten", [](Sleeper& s) { s.body.mass = 2; }},
                                           WakeCase{"BeginDriven", [](Sleeper& s) { s.body.BeginDriven(); }},
                                           WakeCase{"EndDriven", [](Sleeper& s) { s.body.EndDriven(); }, 1, true,
                                                    [](Rigidbody& body) { body.BeginDriven(); }},
                                           WakeCase{"TransformMovedByCode",
                                                    [](Sleeper& s) {
                                                      s.ball.GetTransform().SetPosition({0, 2, 0});
                                                    }},
                                           WakeCase{"WorldGravityChanged",
                                                    [](Sleeper& s) {
                                                      s.world.SetGravity({0, -5, 0});
                                                    }},
                                           WakeCase{"AwakeBallFallingOnIt",
                                                    [](Sleeper& s) {
                                                      // The centres touch at distance 1, so with an offset
                                                      // of 0.3 the ball lands at about y 1.45 after
                                                      // falling some 1.55 units. One second has to cover
                                                      // that, and it is too short for the woken ball to be
                                                      // slow for two seconds again.
                                                      s.dropBallAt({0.3f, 3, 0});
                                                    },
                                                    kStepsPerSecond}),
                         [](const ::testing::TestParamInfo<WakeCase>& info) { return info.param.name; });

TEST_F(SleepTest, AWokenBodyMovesAsTheWriteSays) {
  SceneObject& ball = SleepingBall();
  Body(ball).SetVelocity({1, 0, 0});
  // 25 steps at 1 unit a second make 0.5 at best; the limit of 0.3 leaves room for what the ground
  // takes away.
  Steps(kStepsPerSecond / 2);
  EXPECT_GT(ball.GetTransform().Position().x, 0.3f);

  SceneObject& driven = Ball("Driven", {5, kRadius, 0}, kRadius);
  Body(driven).BeginDriven();
  // While driven, the body hangs at y 3 with no gravity acting, so it is still enough to sleep in
  // mid-air.
  Body(driven).SetPosition({5, 3, 0});
  Steps(3 * kStepsPerSecond);
  ASSERT_TRUE(Body(driven).IsSleeping()) << "a path that stopped moving its body lets it sleep";
  Body(driven).EndDriven();
  Steps(kStepsPerSecond / 2);
  EXPECT_LT(driven.GetTransform().Position().y, 2.0f) << "gravity acts again after the path";
}

// --- Triggers ---------------------------------------------------------------------------------

class SleepInTriggerTest : public SleepTest {
 protected:
  // Spans y -0.5 to 1.5 and so cuts into the ground as well; the tests' count of 1 is the ball
  // alone.
  SceneObject& trigger = Box("Trigger", kRestingPlace, {2, 2, 2}, true);
};

TEST_F(SleepInTriggerTest, ASleepingBallStaysInsideItsTrigger) {
  SceneObject& ball = SleepingBall();
  ASSERT_EQ(Probe(trigger).Triggers(), 1);
  Steps(5 * kStepsPerSecond);
  // Woken where it sleeps: had its stay ended while it slept, it would enter again now.
  Body(ball).SetVelocity({0, 0, 0});
  Steps(kStepsPerSecond);
  EXPECT_FALSE(Body(ball).IsSleeping());
  EXPECT_EQ(Probe(trigger).Triggers(), 1);
  EXPECT_EQ(Probe(ball).Triggers(), 1);
}

TEST_F(SleepInTriggerTest, ABallThatLeavesAwakeEntersAgainWhenItComesBack) {
  SceneObject& ball = SleepingBall();
  ASSERT_EQ(Probe(trigger).Triggers(), 1);
  Body(ball).SetPosition({5, kRadius, 0});
  // The trigger ends at x 1, so the ball at x 5 is outside. Its stay must end in a step before it
  // comes back, or the return would be no new enter.
  Steps(2);
  EXPECT_EQ(Probe(trigger).Triggers(), 1) << "leaving gives no enter";
  Body(ball).SetPosition(kRestingPlace);
  Steps(2);
  EXPECT_EQ(Probe(trigger).Triggers(), 2);
  EXPECT_EQ(Probe(ball).Triggers(), 2);
}

}  // namespace
