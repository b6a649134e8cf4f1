// Trigger-enter and contact-enter: when they fire, who hears them, and what callbacks may do.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "platform/physics/CapsuleCollider.h"
#include "tests/platform/physics/PhysicsFixture.h"
#include "tests/support/TestLog.h"

using namespace engine;
using namespace physics_test;

namespace {

const Vector3 kTriggerCentre{0, -9, 0};
const Vector3 kTriggerSize{2, 20, 2};  // top face at y = 1
constexpr float kRadius = 0.5f;

// The trigger has no Rigidbody and the ball has one. The ball's lowest point starts at y = 2.5, so
// it falls freely until its centre reaches 1.5, one radius above the trigger's top face.
class TriggerTest : public PhysicsTest {
 protected:
  SceneObject& trigger = Box("Trigger", kTriggerCentre, kTriggerSize, true);
  SceneObject& ball = Ball("Ball", {0, 3, 0}, kRadius);
};

TEST_F(TriggerTest, EnterFiresOnceOnEachSideInTheStepWhoseResultFirstOverlaps) {
  Steps(60);
  ASSERT_EQ(Probe(ball).entries.size(), 1u);
  ASSERT_EQ(Probe(trigger).entries.size(), 1u);
  const ContactProbe::Entry& seenByBall = Probe(ball).entries[0];
  const ContactProbe::Entry& seenByTrigger = Probe(trigger).entries[0];
  EXPECT_TRUE(seenByBall.trigger);
  EXPECT_TRUE(seenByTrigger.trigger);
  EXPECT_EQ(seenByBall.other, "Trigger");
  EXPECT_EQ(seenByTrigger.other, "Ball");
  EXPECT_EQ(seenByBall.step, seenByTrigger.step);

  // The pose the step ended with overlaps; the pose it started from (the previous step's) did not.
  const int64_t step = seenByBall.step;
  // Entry steps count from 1 and this vector from 0, so starts[step - 1] is the pose at the start
  // of the very step that delivered the entry. For step 28 that is starts[27], the result of step
  // 27.
  const auto& starts = ball.GetComponent<PoseTrace>()->atStepStart;
  ASSERT_GE(static_cast<int64_t>(starts.size()), step);
  EXPECT_TRUE(SphereOverlapsBox(seenByBall.selfPosition, kRadius, kTriggerCentre, kTriggerSize))
      << "ball at y=" << seenByBall.selfPosition.y << " in step " << step;
  EXPECT_FALSE(SphereOverlapsBox(starts[step - 1], kRadius, kTriggerCentre, kTriggerSize))
      << "ball at y=" << starts[step - 1].y << " before step " << step;
  // Free fall from rest: after n steps y = 3 - g dt^2 n(n+1)/2, first below 1.5 at n = 28.
  EXPECT_EQ(step, 28);
}

TEST_F(TriggerTest, NothingMoreWhileInsideAndANewEnterAfterLeavingAndComingBack) {
  Steps(60);  // entered at step 28, still falling inside the tall volume
  ASSERT_LT(ball.GetTransform().Position().y, 0.0f);
  ASSERT_EQ(Probe(trigger).entries.size(), 1u);

  // Position and velocity are both reset so that the second fall repeats the first; with the old
  // speed kept, the ball would arrive in fewer than 28 steps.
  Body(ball).SetPosition({0, 3, 0});
  Body(ball).SetVelocity({0, 0, 0});
  Steps(1);
  EXPECT_EQ(Probe(trigger).entries.size(), 1u) << "leaving gives no enter";
  Steps(40);
  ASSERT_EQ(Probe(trigger).entries.size(), 2u);
  ASSERT_EQ(Probe(ball).entries.size(), 2u);
  // The single step after the reset is already step 1 of the new fall, so its 28th step comes 27
  // later: 60 + 1 + 27 = 88.
  EXPECT_EQ(Probe(trigger).entries[1].step, 60 + 1 + 27) << "the second fall enters as the first did";
}

// The wall lies wholly inside the trigger's volume, so its silence comes from neither object
// having a Rigidbody, not from a gap between them. Five steps are far too few for the ball to
// arrive and blur the result.
TEST_F(TriggerTest, TriggersWithoutABodyOnEitherSideStaySilent) {
  SceneObject& wall = Box("Wall", {0, -5, 0}, {1, 1, 1});  // static solid inside the static trigger
  Steps(5);
  EXPECT_TRUE(Probe(wall).entries.empty());
  EXPECT_EQ(Probe(trigger).Triggers(), 0) << "the ball has not arrived yet";
}

TEST_F(PhysicsTest, KinematicBodyMovedByItsTransformEntersAStaticTrigger) {
  SceneObject& trigger = Box("Trigger", {0, 0, 0}, {1, 1, 1}, true);
  SceneObject& mover = Ball("Mover", {5, 0, 0});
  // A kinematic body ignores gravity, so the mover stays at x = 5, well clear of the trigger,
  // until the test moves it.
  Body(mover).SetKinematic(true);
  Steps(3);
  EXPECT_TRUE(Probe(trigger).entries.empty());
  // Written through the transform rather than the body, so the next step has to pick up the new
  // pose by itself. The centre now lies on the trigger's face at x = 0.5.
  mover.GetTransform().SetPosition({0.5f, 0, 0});
  Steps(1);
  ASSERT_EQ(Probe(trigger).entries.size(), 1u);
  EXPECT_EQ(Probe(trigger).entries[0].other, "Mover");
  EXPECT_EQ(Probe(mover).Triggers(), 1);
}

TEST_F(PhysicsTest, StaticTriggerMovedOntoARestingBodyEntersIt) {
  SceneObject& ball = Ball("Ball", {0, 0, 0});
  // Without gravity the ball stays where it is, so the enter can only come from moving the
  // trigger, which has no body of its own.
  Body(ball).SetUseGravity(false);
  SceneObject& trigger = Box("Trigger", {10, 0, 0}, {1, 1, 1}, true);
  Steps(3);
  trigger.GetTransform().SetPosition({0.2f, 0, 0});
  Steps(1);
  EXPECT_EQ(Probe(trigger).Triggers(), 1);
  EXPECT_EQ(Probe(ball).Triggers(), 1);
}

TEST_F(PhysicsTest, BodyLandingOnASolidColliderGivesOneContactEnterOnEachSide) {
  SceneObject& ground = Box("Ground", {0, 0, 0}, {10, 1, 10});  // top at y = 0.5
  SceneObject& ball = Ball("Ball", {0, 2, 0});
  Steps(150);  // lands, then rests for over a hundred steps

  EXPECT_NEAR(ball.GetTransform().Position().y, 1.0f, 0.02f) << "rests on the top face";
  // The ball stays in touch with the ground for the rest of the run, so a count of one shows that
  // lasting contact is not reported again.
  ASSERT_EQ(Probe(ball).Contacts(), 1);
  ASSERT_EQ(Probe(ground).Contacts(), 1);
  EXPECT_EQ(Probe(ball).Triggers() + Probe(ground).Triggers(), 0);

  const ContactProbe::Entry& seenByBall = Probe(ball).entries[0];
  const ContactProbe::Entry& seenByGround = Probe(ground).entries[0];
  EXPECT_EQ(seenByBall.step, seenByGround.step);
  EXPECT_EQ(seenByBall.other, "Ground");
  // Box adds no Rigidbody, so the ball's side gets null here while the ground's side gets the
  // ball's body.
  EXPECT_EQ(seenByBall.otherBody, nullptr) << "the ground is static";
  EXPECT_EQ(seenByGround.other, "Ball");
  EXPECT_EQ(seenByGround.otherBody, &Body(ball));
  // The ball is pushed up, the ground down; the ball came in falling.
  EXPECT_NEAR(seenByBall.collision.normal.y, 1.0f, 1e-3f);
  EXPECT_NEAR(seenByGround.collision.normal.y, -1.0f, 1e-3f);
  EXPECT_LT(seenByGround.collision.relativeVelocity.y, -4.0f) << "the ball comes in at about 4.5 m/s";
  // Each side receives the velocity of the other relative to itself, so the two values differ only
  // in sign.
  EXPECT_NEAR(seenByBall.collision.relativeVelocity.y, -seenByGround.collision.relativeVelocity.y, 1e-5f);
  EXPECT_NEAR(seenByBall.collision.point.y, 0.5f, 0.1f);
}

// The pusher's lowest point is at y = 0.2, 0.3 below the ground's top face, so the two do overlap.
// A kinematic body still enters a static trigger, but against a static solid it reports nothing.
TEST_F(PhysicsTest, KinematicBodyAgainstStaticSolidGivesNoContact) {
  SceneObject& ground = Box("Ground", {0, 0, 0}, {10, 1, 10});
  SceneObject& pusher = Ball("Pusher", {0, 0.7f, 0});
  Body(pusher).SetKinematic(true);
  Steps(5);
  EXPECT_TRUE(Probe(ground).entries.empty()) << "nothing pushes anything there";
  EXPECT_TRUE(Probe(pusher).entries.empty());
}

TEST_F(PhysicsTest, EveryComponentOfBothObjectsHearsItAndDisabledOnesDoNot) {
  SceneObject& ground = Box("Ground", {0, 0, 0}, {10, 1, 10});
  // Box has already given the ground one probe, so these two make three on the same object, and
  // only the enabled ones may record the landing.
  auto& second = ground.AddComponent<ContactProbe>();
  auto& disabled = ground.AddComponent<ContactProbe>();
  disabled.SetEnabled(false);
  Ball("Ball", {0, 1.2f, 0});
  Steps(30);
  EXPECT_EQ(Probe(ground).Contacts(), 1);
  EXPECT_EQ(second.Contacts(), 1);
  EXPECT_EQ(disabled.Contacts(), 0);
}

TEST_F(PhysicsTest, LayersThatDoNotCollidePassThroughSilently) {
  world.SetLayersCollide(3, 4, false);
  // The rule was set as (3, 4) and is read as (4, 3): the order of the two layers does not matter.
  EXPECT_FALSE(world.LayersCollide(4, 3));
  SceneObject& ground = Box("Ground", {0, 0, 0}, {10, 1, 10});
  ground.SetLayer(3);
  SceneObject& ghost = Ball("Ghost", {0, 2, 0});
  ghost.SetLayer(4);
  SceneObject& ball = Ball("Ball", {3, 2, 0});  // layer 0 still lands
  Steps(60);
  // At y = -1 the top of the ghost is level with the ground's underside at -0.5, so anything lower
  // has passed right through.
  EXPECT_LT(ghost.GetTransform().Position().y, -1.0f);
  EXPECT_TRUE(Probe(ghost).entries.empty());
  EXPECT_NEAR(ball.GetTransform().Position().y, 1.0f, 0.02f);
  EXPECT_EQ(Probe(ground).Contacts(), 1) << "only the ball on layer 0";
}

TEST_F(PhysicsTest, PairsAreDeliveredInTheOrderOfTheCollidersCreation) {
  // Three pairs begin in the same step; the triggers were made first.
  std::vector<std::string> order;
  std::vector<SceneObject*> triggers;
  for (int i = 0; i < 3; ++i) {
    SceneObject& t = Box("T" + std::to_string(i), {i * 5.0f, 0, 0}, {1, 1, 1}, true);
    // Capturing `t` by reference outlives the loop turn because it refers to the object held by
    // the engine, not to a copy.
    Probe(t).onEnter = [&order, &t](const ContactProbe::Entry& e) { order.push_back(t.Name() + "+" + e.other); };
    triggers.push_back(&t);
  }
  // Balls are made in another order than the triggers. Delivery by ball creation would put T2+B2
  // first, so the expected order can only come from the triggers.
  for (int i : {2, 0, 1}) Ball("B" + std::to_string(i), {i * 5.0f, 2, 0});
  Steps(40);
  // Collider ids: T0=1, T1=2, T2=3, B2=4, B0=5, B1=6 -> pairs (1,5), (2,6), (3,4).
  EXPECT_EQ(order, (std::vector<std::string>{"T0+B0", "T1+B1", "T2+B2"}));
}

// --- Callbacks that change the scene ----------------------------------------------------------

class CallbackMutationTest : public PhysicsTest {
 protected:
  // Four triggers in a row, a ball above each; all four pairs begin in the same step and are
  // delivered in trigger order.
  void SetUp() override {
    for (int i = 0; i < 4; ++i) triggers.push_back(&Box("T" + std::to_string(i), {i * 5.0f, 0, 0}, {1, 1, 1}, true));
    // Balls come after all triggers, so the triggers' colliders rank first and T0's callback runs
    // while the pairs of T1, T2 and T3 are still waiting.
    for (int i = 0; i < 4; ++i) balls.push_back(&Ball("B" + std::to_string(i), {i * 5.0f, 2, 0}));
  }
  std::vector<SceneObject*> triggers;
  std::vector<SceneObject*> balls;
};

TEST_F(CallbackMutationTest, DestroyingDeactivatingAndCreatingInsideCallbacksSkipsOnlyWhatIsGone) {
  SceneObject* made = nullptr;
  Probe(*triggers[0]).onEnter = [&](const ContactProbe::Entry&) {
    // The ball made below enters T0 as well and runs this callback again. Without the guard that
    // second call would use balls[2] after its destruction and make yet another ball.
    if (made) return;
    engine.Destroy(*balls[0]);           // deferred: this frame's callbacks still see it
    balls[1]->SetActive(false);          // its pair, later in this step, is skipped
    engine.DestroyImmediate(*balls[2]);  // gone at once: its pair is skipped
    made = &Ball("Made", {0, 0, 0});     // inside T0 already
  };
  Steps(40);

  EXPECT_EQ(Probe(*triggers[0]).Triggers(), 2) << "B0 now, the ball made in the callback in a later step";
  EXPECT_EQ(Probe(*triggers[1]).Triggers(), 0);
  EXPECT_EQ(Probe(*triggers[2]).Triggers(), 0);
  EXPECT_EQ(Probe(*triggers[3]).Triggers(), 1) << "an unrelated pair after the changes is still delivered";
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(Probe(*made).Triggers(), 1);
  EXPECT_EQ(engine.ActiveScene().Find("B0"), nullptr) << "destroyed at the end of the frame";
}

TEST_F(CallbackMutationTest, AReceiverThatDestroysTheOtherSideStopsThatPairOnly) {
  auto& second = triggers[1]->AddComponent<ContactProbe>();
  // The probe records its entry before it calls onEnter, so this receiver still counts one trigger
  // although its ball is gone afterwards.
  Probe(*triggers[1]).onEnter = [&](const ContactProbe::Entry&) { engine.DestroyImmediate(*balls[1]); };
  Steps(40);
  EXPECT_EQ(Probe(*triggers[1]).Triggers(), 1);
  EXPECT_EQ(second.Triggers(), 0) << "the other collider is gone before its turn";
  // Index 1 is left out because balls[1] now points to a destroyed object.
  for (int i : {0, 2, 3}) {
    EXPECT_EQ(Probe(*triggers[i]).Triggers(), 1) << i;
    EXPECT_EQ(Probe(*balls[i]).Triggers(), 1) << i;
  }
}

TEST_F(CallbackMutationTest, DisablingAColliderAndEnablingItAgainEntersAgain) {
  Steps(40);  // B0 fell through T0
  ASSERT_EQ(Probe(*triggers[0]).Triggers(), 1);
  Rigidbody& body = Body(*balls[0]);
  // Without gravity or speed the ball stays at the trigger's centre, so from here on only
  // switching the collider can end or begin the overlap.
  body.SetUseGravity(false);
  body.SetVelocity({0, 0, 0});
  body.SetPosition({0, 0, 0});
  Steps(2);
  ASSERT_EQ(Probe(*triggers[0]).Triggers(), 2) << "back inside";
  auto* collider = balls[0]->GetComponent<SphereCollider>();
  collider->SetEnabled(false);
  Steps(2);
  EXPECT_EQ(Probe(*triggers[0]).Triggers(), 2);
  // Switching the collider off ended the overlap silently; switching it on counts as a new one
  // although nothing moved, and the steps after that add no more.
  collider->SetEnabled(true);
  Steps(1);
  EXPECT_EQ(Probe(*triggers[0]).Triggers(), 3);
  Steps(3);
  EXPECT_EQ(Probe(*triggers[0]).Triggers(), 3);
}

}  // namespace

namespace {

struct RestartCase {
  const char* name;
  /// Takes the ball out of its pair with the ground (`away`) or puts it back.
  std::function<void(SceneObject& ball, bool away)> change;
};

void PrintTo(const RestartCase& c, std::ostream* out) { *out << c.name; }

class PairRestartTest : public PhysicsTest, public ::testing::WithParamInterface<RestartCase> {};

// Such a change touches the pairs of one body only: they end and begin again, while the pairs of
// bodies left alone keep their contacts (no second enter).
TEST_P(PairRestartTest, AFlagOrLayerChangeEndsAndRestartsOnlyThatBodysPairs) {
  world.SetLayersCollide(5, 0, false);
  SceneObject& ground = Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
  SceneObject& ball = Ball("Ball", {0, 0.5f, 0});
  SceneObject& other = Ball("Other", {3, 0.5f, 0});
  for (SceneObject* o : {&ball, &other}) Body(*o).SetUseGravity(false);
  Steps(2);
  ASSERT_EQ(Probe(ball).Contacts(), 1);
  GetParam().change(ball, true);
  Steps(2);
  GetParam().change(ball, false);
  Steps(2);
  EXPECT_EQ(Probe(ball).Contacts(), 2);
  EXPECT_EQ(Probe(other).Contacts(), 1);
  EXPECT_EQ(Probe(ground).Contacts(), 3);
}

INSTANTIATE_TEST_SUITE_P(Changes, PairRestartTest,
                         ::testing::Values(RestartCase{"KinematicAndBack",
                                                       [](SceneObject& ball, bool away) {
                                                         ball.GetComponent<Rigidbody>()->SetKinematic(away);
                                                       }},
                                           RestartCase{
                                               "IgnoredLayerAndBack",
                                               [](SceneObject& ball, bool away) { ball.SetLayer(away ? 5 : 0); }}),
                         [](const ::testing::TestParamInfo<RestartCase>& info) { return info.param.name; });

// A body that turns without moving keeps its place in the world; the engine leaves a ball's
// bounds and contacts alone then (turning changes neither), but nothing else's.
TEST_F(PhysicsTest, TurningInPlaceKeepsABallsTouchesAndGivesABarNewOnes) {
  SceneObject& trigger = Box("Trigger", {0, 0, 0}, {2, 2, 2}, true);
  SceneObject& ball = Ball("Ball", {0, 0, 0});
  Body(ball).BeginDriven();  // as a path drives it: no gravity, no speed of its own
  Body(ball).SetAngularVelocity({0, 10, 3});
  Steps(2);
  ASSERT_EQ(Probe(trigger).Triggers(), 1);
  const Quaternion before = ball.GetTransform().Rotation();
  Steps(50);
  EXPECT_NE(ball.GetTransform().Rotation(), before) << "the ball turns";
  EXPECT_EQ(ball.GetTransform().Position(), Vector3(0, 0, 0)) << "without moving";
  EXPECT_EQ(Probe(ball).Triggers(), 1) << "its stay goes on: no new enter";
  Body(ball).SetPosition({5, 0, 0});
  Steps(2);
  Body(ball).SetPosition({0.5f, 0, 0});
  Steps(2);
  EXPECT_EQ(Probe(trigger).Triggers(), 2) << "it left and came back";

  // A bar turning about its middle sweeps its ends into a trigger beside it.
  SceneObject& post = Box("Post", {0, 10, 1.8f}, {0.4f, 0.4f, 0.4f}, true);
  SceneObject& bar = Box("Bar", {0, 10, 0}, {4, 0.2f, 0.2f});
  bar.AddComponent<Rigidbody>().SetUseGravity(false);
  Steps(2);
  ASSERT_EQ(Probe(post).Triggers(), 0);
  Body(bar).SetAngularVelocity({0, 3.14159f, 0});  // a quarter turn in half a second
  Steps(50);
  EXPECT_EQ(bar.GetTransform().Position(), Vector3(0, 10, 0));
  EXPECT_EQ(Probe(post).Triggers(), 1) << "the turned bar reaches the post";
}

}  // namespace
