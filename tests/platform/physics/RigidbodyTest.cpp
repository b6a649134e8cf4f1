// Rigidbody: gravity and kinematic flags, impulses, moves by code, settings.
#include <gtest/gtest.h>

#include "tests/platform/physics/PhysicsFixture.h"
#include "tests/support/TestLog.h"

using namespace engine;
using namespace physics_test;

namespace {

// Expected values below are worked out from these two, so they hold only while the fixture steps
// by 0.02 s under a downward gravity of 9.81.
constexpr float kDt = 0.02f;
constexpr float kG = 9.81f;

// Compares axis by axis. A tolerance of 0 asks for exact equality, used below where a body must
// not have moved at all; a NaN component fails at any tolerance.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(PhysicsTest, GravityAcceleratesADynamicBodyEachStep) {
  SceneObject& ball = Ball("Ball", {0, 10, 0});
  Steps(1);
  ExpectNear(Body(ball).Velocity(), {0, -kG * kDt, 0});
  Steps(9);
  ExpectNear(Body(ball).Velocity(), {0, -kG * kDt * 10, 0});
  // Each step changes the velocity first and then moves by the new velocity, so after ten steps
  // the drop is kG * kDt * kDt * (1 + 2 + ... + 10), the factor 55. That is about 0.216, leaving y
  // near 9.784.
  EXPECT_NEAR(ball.GetTransform().Position().y, 10 - kG * kDt * kDt * 55, 1e-4f);
}

TEST_F(PhysicsTest, WithoutGravityABodyKeepsItsVelocity) {
  SceneObject& ball = Ball("Ball", {0, 10, 0});
  Rigidbody& body = Body(ball);
  body.SetUseGravity(false);
  body.SetVelocity({1, 2, 0});
  Steps(10);
  ExpectNear(body.Velocity(), {1, 2, 0});
  // Ten steps are 0.2 s, so x gains 1 * 0.2 and y gains 2 * 0.2 on top of 10.
  ExpectNear(ball.GetTransform().Position(), {0.2f, 10.4f, 0});
}

TEST_F(PhysicsTest, ADrivenBodyRestsWithoutGravityUntilItsLastDriverLetsGo) {
  testing_support::QuietCapture log;
  SceneObject& ball = Ball("Ball", {0, 10, 0});
  Rigidbody& body = Body(ball);
  body.SetVelocity({0, -5, 0});
  // Drivers are counted: two begins need two ends before gravity acts again. The first begin also
  // drops the velocity of -5 set above, and it does not come back after release.
  body.BeginDriven();
  body.BeginDriven();
  EXPECT_EQ(body.Velocity(), Vector3(0, 0, 0));
  Steps(5);
  ExpectNear(ball.GetTransform().Position(), {0, 10, 0}, 0);
  ball.SetActive(false);  // a pooled ball given back while a path still drives it
  ball.SetActive(true);
  // Going inactive and active again must not reset the count. Two drivers minus this one leaves
  // one, so the ball still hangs at y 10 for the next five steps.
  body.EndDriven();
  Steps(5);
  ExpectNear(ball.GetTransform().Position(), {0, 10, 0}, 0);
  body.EndDriven();
  EXPECT_TRUE(body.UseGravity());
  Steps(1);
  ExpectNear(body.Velocity(), {0, -kG * kDt, 0});
  EXPECT_TRUE(log.Lines().empty());
  // One end too many must not push the count below zero or switch gravity off. It only logs a
  // line, and the step after it adds a second kG * kDt to the fall.
  body.EndDriven();
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].text, "Rigidbody.EndDriven on 'Ball': no path drives the body; ignored");
  Steps(1);
  ExpectNear(body.Velocity(), {0, -kG * kDt * 2, 0});
}

TEST_F(PhysicsTest, KinematicBodyIgnoresGravityAndImpulsesAndFollowsItsTransform) {
  SceneObject& ball = Ball("Ball", {0, 10, 0});
  Rigidbody& body = Body(ball);
  // The flag has to be set before the impulses, because an impulse on a dynamic body changes its
  // velocity at once.
  body.SetKinematic(true);
  body.AddImpulseForce({5, 0, 0});
  body.AddImpulseTorque({0, 5, 0});
  Steps(10);
  ExpectNear(ball.GetTransform().Position(), {0, 10, 0}, 0);
  ExpectNear(body.Velocity(), {0, 0, 0});
  ExpectNear(body.AngularVelocity(), {0, 0, 0});

  ball.GetTransform().SetPosition({3, 4, 5});
  Steps(1);
  ExpectNear(body.Position(), {3, 4, 5}, 0);
  // The ray asks the physics world rather than the transform, so it shows that the collider moved
  // too: it drops from y 10 onto the ball now at y 4.
  auto hit = world.Raycast({3, 10, 5}, {0, -1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->rigidbody, &body) << "the body went with its transform";
}

TEST_F(PhysicsTest, KinematicMoveSweepsWithAVelocityWhileSetPositionJumps) {
  SceneObject& ball = Ball("Ball", {0, 0, 0});
  Rigidbody& body = Body(ball);
  body.SetKinematic(true);
  Steps(1);
  body.MovePosition({0.1f, 0, 0});
  Steps(1);
  ExpectNear(body.Velocity(), {5, 0, 0}, 1e-3f);  // 0.1 in one 0.02 s step
  // A jump gives no velocity. Had these 9.9 units been swept like the move above, the body would
  // report 495 units per second.
  body.SetPosition({10, 0, 0});
  Steps(1);
  ExpectNear(body.Velocity(), {0, 0, 0}, 1e-3f);
  ExpectNear(body.Position(), {10, 0, 0}, 0);
}

TEST_F(PhysicsTest, FlagTogglesLeaveTheVelocityAlone) {
  SceneObject& ball = Ball("Ball", {0, 0, 0});
  Rigidbody& body = Body(ball);
  body.SetVelocity({1, 2, 3});
  body.SetAngularVelocity({0.5f, 0, 0});
  body.SetKinematic(true);
  body.SetUseGravity(false);
  // No step has run since the toggles, so this reads the stored velocity, which a kinematic body
  // keeps reporting unchanged.
  ExpectNear(body.Velocity(), {1, 2, 3}, 0);
  body.SetKinematic(false);
  body.SetUseGravity(true);
  ExpectNear(body.Velocity(), {1, 2, 3}, 0);
  ExpectNear(body.AngularVelocity(), {0.5f, 0, 0}, 0);
  EXPECT_FALSE(body.IsKinematic());
  EXPECT_TRUE(body.UseGravity());
  Steps(1);
  ExpectNear(body.Velocity(), {1, 2 - kG * kDt, 3});  // dynamic under gravity again
}

TEST_F(PhysicsTest, FlagsWrittenAsFieldsTakeEffectAtTheNextStep) {
  SceneObject& ball = Ball("Ball", {0, 0, 0});
  // The public field is written directly here, with no setter call to react to it, so the step
  // itself has to pick up the new value.
  Body(ball).useGravity = false;
  Steps(3);
  ExpectNear(Body(ball).Velocity(), {0, 0, 0}, 0);
  Body(ball).isKinematic = true;
  // With both flags on, kinematic wins: gravity is enabled again but the ball stays exactly where
  // it was.
  Body(ball).useGravity = true;
  Steps(3);
  ExpectNear(ball.GetTransform().Position(), {0, 0, 0}, 0);
}

// velocityChange is impulse / mass: a mass of 0.5 turns (-1, 2, 0) into (-2, 4, 0).
struct ImpulseCase {
  float mass;
  Vector3 impulse;
  Vector3 velocityChange;
};

class ImpulseTest : public PhysicsTest, public ::testing::WithParamInterface<ImpulseCase> {};

TEST_P(ImpulseTest, VelocityChangesByImpulseOverMassAtOnce) {
  const ImpulseCase& c = GetParam();
  SceneObject& ball = Ball("Ball", {0, 0, 0}, 0.5f, c.mass);
  Rigidbody& body = Body(ball);
  // Starting from a velocity other than zero shows that the impulse adds to it and does not
  // replace it. No step runs before the check, so the change must be immediate.
  body.SetVelocity({1, 1, 1});
  body.AddImpulseForce(c.impulse);
  ExpectNear(body.Velocity(), Vector3(1) + c.velocityChange, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Masses, ImpulseTest,
                         ::testing::Values(ImpulseCase{1, {0, 0, 6}, {0, 0, 6}}, ImpulseCase{2, {0, 0, 6}, {0, 0, 3}},
                                           ImpulseCase{0.5f, {-1, 2, 0}, {-2, 4, 0}}));

TEST_F(PhysicsTest, TorqueImpulseChangesAngularVelocityByTheInverseInertia) {
  // A solid sphere: I = 2/5 m r^2 = 0.4 * 2 * 0.25 = 0.2.
  SceneObject& ball = Ball("Ball", {0, 0, 0}, 0.5f, 2);
  // Dividing by the inertia 0.2 gives 0.2 / 0.2 = 1 about x and -0.4 / 0.2 = -2 about z.
  Body(ball).AddImpulseTorque({0.2f, 0, -0.4f});
  ExpectNear(Body(ball).AngularVelocity(), {1, 0, -2}, 1e-5f);

  // A box 1 x 2 x 3 of mass 12: I = (2^2 + 3^2, 1 + 9, 1 + 4) = (13, 10, 5).
  SceneObject& crate = engine.CreateObject("Crate");
  crate.AddComponent<Rigidbody>().mass = 12;
  crate.AddComponent<BoxCollider>().size = {1, 2, 3};
  // The torque equals the inertia on each axis, so each one should turn at 1. The three values
  // differ, so swapped axes would show. No step runs first, so mass and size must be taken as they
  // stand now.
  Body(crate).AddImpulseTorque({13, 10, 5});
  ExpectNear(Body(crate).AngularVelocity(), {1, 1, 1}, 1e-4f);
}

TEST_F(PhysicsTest, ImpulsesGivenBeforeTheBodyJoinsTheSceneApplyWhenItDoes) {
  auto prototype = SceneObject::CreateDetached("Loose");
  auto& body = prototype->AddComponent<Rigidbody>();
  body.mass = 2;
  // Without drag, the step run after joining takes nothing off the spin that is checked at the
  // end.
  body.angularDrag = 0;
  prototype->AddComponent<SphereCollider>().radius = 0.5f;
  body.AddImpulseForce({0, 0, 4});
  body.AddImpulseTorque({0.2f, 0, 0});
  ExpectNear(body.Velocity(), {0, 0, 2}, 0);
  // Ownership of the detached object passes to the scene here, and the test goes on through the
  // object AddRoot returns.
  SceneObject& live = engine.ActiveScene().AddRoot(std::move(prototype));
  Rigidbody& joined = Body(live);
  joined.SetUseGravity(false);
  Steps(1);
  ExpectNear(joined.Velocity(), {0, 0, 2}, 1e-5f);
  // The torque given while detached shows up after joining: 0.2 / (0.4 * 2 * 0.25) = 1.
  ExpectNear(joined.AngularVelocity(), {1, 0, 0}, 1e-3f);
}

TEST_F(PhysicsTest, ATransformMovedByCodeTeleportsADynamicBodyKeepingItsVelocity) {
  SceneObject& ball = Ball("Ball", {0, 0, 0});
  Rigidbody& body = Body(ball);
  body.SetUseGravity(false);
  body.SetVelocity({1, 0, 0});
  Steps(5);
  ball.GetTransform().SetPosition({10, 0, 0});
  Steps(1);
  // The step starts from the new place and adds 1 * 0.02. The jump itself must not be turned into
  // velocity.
  ExpectNear(ball.GetTransform().Position(), {10.02f, 0, 0});
  ExpectNear(body.Velocity(), {1, 0, 0});
}

TEST_F(PhysicsTest, SetRotationTurnsTheBodyAndKeepsItsSpin) {
  SceneObject& ball = Ball("Ball", {0, 0, 0});
  Rigidbody& body = Body(ball);
  body.SetUseGravity(false);
  body.angularDrag = 0;
  body.SetAngularVelocity({0, 1, 0});
  Steps(3);
  const Quaternion quarter = FromEuler({0, 90, 0});
  body.SetRotation(quarter);
  EXPECT_NEAR(glm::dot(body.Rotation(), quarter), 1.0f, 1e-6f);
  Steps(1);
  ExpectNear(body.AngularVelocity(), {0, 1, 0}, 1e-3f);
  // One step at 1 radian per second adds 0.02 radians, about 1.15 degrees, to the quarter turn.
  // The check below takes the absolute dot product because q and -q are the same rotation.
  const Quaternion expected = AngleAxis(90 + glm::degrees(kDt), kUp);
  EXPECT_NEAR(std::fabs(glm::dot(body.Rotation(), expected)), 1.0f, 1e-5f);
}

TEST_F(PhysicsTest, AMassThatIsNotPositiveIsReportedOnceAndOneIsUsed) {
  testing_support::QuietCapture log;
  SceneObject& ball = engine.CreateObject("Heavy");
  auto& body = ball.AddComponent<Rigidbody>();
  body.mass = 0;
  ball.AddComponent<SphereCollider>();
  body.SetUseGravity(false);
  // Several steps and an impulse all use the bad mass, yet the error may appear only once. The
  // impulse of 2 then gives a velocity of 2 / 1.
  Steps(3);
  body.AddImpulseForce({0, 0, 2});
  ExpectNear(body.Velocity(), {0, 0, 2}, 1e-6f);
  EXPECT_EQ(log.Count(LogLevel::Error, "Rigidbody on 'Heavy': mass 0 is not a positive number; 1 is used"), 1);
}

TEST_F(PhysicsTest, NonFiniteInputsAreRefusedWithAnErrorLine) {
  testing_support::QuietCapture log;
  SceneObject& ball = Ball("Ball", {0, 0, 0});
  Rigidbody& body = Body(ball);
  body.SetUseGravity(false);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  body.AddImpulseForce({nan, 0, 0});
  body.SetPosition({0, std::numeric_limits<float>::infinity(), 0});
  // Stepping after the refused calls shows that no NaN or infinity reached the simulation, where
  // it would spread to later positions.
  Steps(2);
  ExpectNear(body.Velocity(), {0, 0, 0}, 0);
  ExpectNear(body.Position(), {0, 0, 0}, 0);
  EXPECT_EQ(log.CountPrefix("Rigidbody.AddImpulseForce on 'Ball': (nan, 0, 0) is not finite"), 1);
  EXPECT_EQ(log.CountPrefix("Rigidbody.SetPosition on 'Ball': (0, inf, 0) is not finite"), 1);
}

TEST_F(PhysicsTest, DragSlowsTheBodyDown) {
  SceneObject& ball = Ball("Ball", {0, 0, 0});
  Rigidbody& body = Body(ball);
  body.SetUseGravity(false);
  body.drag = 0.5f;
  body.SetVelocity({10, 0, 0});
  Steps(50);  // one second: half of the velocity is lost
  // Drag 0.5 here is the share lost per second, whatever the step length. Taking 0.5 * 0.02 off at
  // each step would leave 10 * 0.99^50, about 6.05, which fails this check.
  EXPECT_NEAR(body.Velocity().x, 5.0f, 0.05f);
}

}  // namespace
