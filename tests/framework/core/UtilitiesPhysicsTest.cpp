// The physics-body toggles: which flags they set, in which order, and what they leave alone.
#include <gtest/gtest.h>

#include "framework/core/Utilities.h"
#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"

using namespace engine;
namespace U = D_Framework::Utilities;

namespace {

class ForceTogglesTest : public ::testing::Test {
 protected:
  // The engine must be declared before ball and rb: members are built in declaration order, and
  // MakeBall already uses the engine when ball is initialised.
  Engine engine;
  SceneObject& ball = MakeBall();
  Rigidbody& rb = *ball.GetComponent<Rigidbody>();

  SceneObject& MakeBall() {
    SceneObject& o = engine.CreateObject("Ball");
    o.GetTransform().SetPosition({0, 10, 0});
    o.AddComponent<Rigidbody>();
    o.AddComponent<SphereCollider>();
    return o;
  }
  void Step() { engine.Tick(engine.FixedStep()); }
};

struct Flags {
  bool kinematic;
  bool gravity;
};

// Both flags are set before the toggles run, so a toggle that only flips or restores earlier
// values fails for some of the four states.
class ForceTogglesFromAnyState : public ForceTogglesTest, public ::testing::WithParamInterface<Flags> {};

TEST_P(ForceTogglesFromAnyState, DisableThenEnableLeavesADynamicBodyUnderGravity) {
  rb.SetKinematic(GetParam().kinematic);
  rb.SetUseGravity(GetParam().gravity);
  U::DisableForces(rb);
  EXPECT_TRUE(rb.IsKinematic());
  EXPECT_FALSE(rb.UseGravity());
  U::EnableForces(rb);
  EXPECT_FALSE(rb.IsKinematic());
  EXPECT_TRUE(rb.UseGravity());
  rb.SetVelocity({0, 0, 0});
  Step();
  // One step from rest gives -9.81 * 0.02 = -0.1962 on y, which shows that gravity acts on the
  // body and not only that the flags read back correctly.
  EXPECT_NEAR(rb.Velocity().y, -9.81f * 0.02f, 1e-5f) << "it falls";
}

INSTANTIATE_TEST_SUITE_P(Flags, ForceTogglesFromAnyState,
                         ::testing::Values(Flags{false, false}, Flags{false, true}, Flags{true, false},
                                           Flags{true, true}));

TEST_F(ForceTogglesTest, NeitherToggleTouchesVelocitySpinOrPosition) {
  rb.SetVelocity({1, 2, 3});
  rb.SetAngularVelocity({0, 4, 0});
  // No step runs in this test, so only the toggles could change these values and they are compared
  // exactly.
  const Vector3 position = ball.GetTransform().Position();
  U::DisableForces(rb);
  EXPECT_EQ(rb.Velocity(), Vector3(1, 2, 3));
  EXPECT_EQ(rb.AngularVelocity(), Vector3(0, 4, 0));
  U::EnableForces(rb);
  EXPECT_EQ(rb.Velocity(), Vector3(1, 2, 3));
  EXPECT_EQ(rb.AngularVelocity(), Vector3(0, 4, 0));
  EXPECT_EQ(ball.GetTransform().Position(), position);
}

TEST_F(ForceTogglesTest, ADisabledBodyHangsStillUntilEnabled) {
  U::DisableForces(rb);
  rb.SetVelocity({0, 0, 0});
  for (int i = 0; i < 10; ++i) Step();
  // A kinematic body without gravity and at rest has nothing to move it, so y stays at exactly 10
  // and needs no tolerance.
  EXPECT_EQ(ball.GetTransform().Position().y, 10);
  U::EnableForces(rb);
  for (int i = 0; i < 10; ++i) Step();
  EXPECT_LT(ball.GetTransform().Position().y, 10);
}

}  // namespace
