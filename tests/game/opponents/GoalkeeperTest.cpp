/*
 * Drives a goalkeeper through its states: patrolling between two bounds, knocked down, lying for
 * getUpDelay, getting up for getUpDuration, and patrolling again. Each test builds its keeper with
 * MakeGoalkeeper, announces a force level where one matters, and makes contacts with a probe
 * through Touch. Results are read from IsMoving, IsHit, the current target, the position and the
 * animator's recorded triggers. Timing is checked frame by frame, so the expected numbers rest on
 * the fixed frame of 0.02 s.
 */
#include <gtest/gtest.h>

#include "platform/content/TypeRegistry.h"
#include "platform/content/WiredEvent.h"
#include "tests/game/opponents/OpponentScene.h"

using namespace opponent_test;

namespace {

class GoalkeeperTest : public OpponentScene {
 protected:
  /// Where a probe touches the goalkeeper's collider.
  Vector3 KeeperBody(const GoalkeeperMovementController& keeper) const {
    // The collider is a box 2 high whose centre sits 1 above the keeper's origin, so this is its
    // middle, whichever way the keeper is turned.
    return keeper.GetTransform().Position() + Vector3(0, 1, 0);
  }
  // Searches from the newest record back, so a trigger fired twice gives its later time. The
  // result is -1 when the name is not recorded, which callers can tell from a real time because
  // those are not negative.
  static double TriggerTime(const engine::Animator& animator, const char* name) {
    for (int i = animator.RecordedCount() - 1; i >= 0; --i)
      if (animator.Recorded(i).name == name) return animator.Recorded(i).time;
    return -1;
  }
};

// The fall level is inclusive: force 10 against level 10 knocks down, force 9 does not. Two
// contacts still give one "Knocked", since the second meets a keeper already down, yet both are
// hit back and reported.
TEST_F(GoalkeeperTest, EveryContactHitsBackAndOnlyFromTheFallLevelKnocksDown) {
  struct Case {
    int32_t forceLevel;
    int32_t fallContactLevel;
    bool knocked;
  };
  for (const Case& c : {Case{9, 10, false}, Case{10, 10, true}, Case{12, 10, true}, Case{0, 0, true}}) {
    SCOPED_TRACE(testing::Message() << "force " << c.forceLevel << ", fall level " << c.fallContactLevel);
    GoalkeeperMovementController& keeper = MakeGoalkeeper();
    keeper.fallContactLevel = c.fallContactLevel;
    // Has to come after MakeGoalkeeper: a new keeper starts at level 0 and follows the
    // announcements made from then on.
    AnnounceForce(c.forceLevel);
    EXPECT_EQ(keeper.CurrentForceLevel(), c.forceLevel);
    HitRecorder& probe = MakeProbe();
    int reports = 0;
    auto* reporter = keeper.Object().GetComponentInChildren<GoalkeeperBallCollider>();
    struct Counter {
      int* count;
      void Count() { ++*count; }
    } counter{&reports};
    reporter->OnBallHit.Subscribe(StatCallback<>::Bind<&Counter::Count>(counter));
    Touch(probe, KeeperBody(keeper));
    Touch(probe, KeeperBody(keeper));
    EXPECT_EQ(probe.hits, (std::vector<bool>{true, true}));
    EXPECT_EQ(reports, 2);
    EXPECT_EQ(keeper.KeeperAnimator()->TriggerCount("Knocked"), c.knocked ? 1 : 0);
    EXPECT_EQ(keeper.IsHit(), c.knocked);
    EXPECT_EQ(keeper.IsMoving(), !c.knocked);
    // The binding refers to counter, which lives for one pass of the loop, so it is removed before
    // that ends. An equal binding is what identifies the subscription.
    reporter->OnBallHit.Unsubscribe(StatCallback<>::Bind<&Counter::Count>(counter));
    engine.Destroy(keeper.Object());
    engine.Destroy(probe.Object());
    Frames(1);
  }
}

TEST_F(GoalkeeperTest, ABodyThatIsNotHittableChangesNothing) {
  GoalkeeperMovementController& keeper = MakeGoalkeeper();
  // With level 0 any hittable would knock the keeper down, so the only thing that can prevent it
  // here is that the crate carries no IHittable.
  keeper.fallContactLevel = 0;
  SceneObject& crate = engine.CreateObject("Crate");
  engine::Rigidbody& body = crate.AddComponent<engine::Rigidbody>();
  body.useGravity = false;
  crate.AddComponent<engine::SphereCollider>().radius = 0.2f;
  body.SetPosition(KeeperBody(keeper));
  Frames(2);
  EXPECT_EQ(keeper.KeeperAnimator()->FiredTriggerCount(), 0);
  EXPECT_TRUE(keeper.IsMoving());
}

// For a delay of 5 and a duration of 1, "GetUp" fires 5 s after "Knocked" and the patrol resumes
// at 6 s. The contact at half the delay would shift both times if it restarted the count.
TEST_F(GoalkeeperTest, AKnockDownLastsTheDelayAndTheGetUpAndASecondContactDoesNotRestartIt) {
  struct Case {
    float getUpDelay;
    float getUpDuration;
  };
  // The defaults first: 5 s lying, 1 s getting up.
  for (const Case& c : {Case{5, 1}, Case{2, 0.5f}}) {
    SCOPED_TRACE(testing::Message() << "delay " << c.getUpDelay << ", duration " << c.getUpDuration);
    GoalkeeperMovementController& keeper = MakeGoalkeeper();
    // The first case leaves the fields alone, so that it tests the values a keeper is made with.
    if (c.getUpDelay != 5) {
      keeper.getUpDelay = c.getUpDelay;
      keeper.getUpDuration = c.getUpDuration;
    }
    EXPECT_EQ(keeper.CurrentForceLevel(), 0);  // nothing announced since it was made
    AnnounceForce(keeper.fallContactLevel);
    HitRecorder& probe = MakeProbe();
    Touch(probe, KeeperBody(keeper));
    const engine::Animator& animator = *keeper.KeeperAnimator();
    const double knockedAt = TriggerTime(animator, "Knocked");
    ASSERT_GE(knockedAt, 0);
    const Vector3 lyingAt = keeper.GetTransform().Position();

    RunFor(c.getUpDelay * 0.5);  // a second contact while lying down
    Touch(probe, KeeperBody(keeper));
    EXPECT_EQ(probe.hits.size(), 2u);
    EXPECT_EQ(animator.TriggerCount("Knocked"), 1);

    while (engine.GameTime() + kFrame < knockedAt + c.getUpDelay - kFrame / 2) Frames(1);  // the frame before
    // The loop above stops on the last frame before the delay is over; its half frame of slack
    // keeps rounding from moving that stop by a frame.
    EXPECT_EQ(animator.TriggerCount("GetUp"), 0);
    EXPECT_EQ(keeper.GetTransform().Position(), lyingAt);
    Frames(1);
    EXPECT_EQ(animator.TriggerCount("GetUp"), 1);
    EXPECT_NEAR(TriggerTime(animator, "GetUp") - knockedAt, c.getUpDelay, 1e-4);
    while (engine.GameTime() + kFrame < knockedAt + c.getUpDelay + c.getUpDuration - kFrame / 2) Frames(1);
    // On the last frame of getting up the keeper still counts as hit; both flags change together
    // on the next one.
    EXPECT_FALSE(keeper.IsMoving());
    EXPECT_TRUE(keeper.IsHit());
    Frames(1);
    EXPECT_TRUE(keeper.IsMoving());
    EXPECT_FALSE(keeper.IsHit());
    EXPECT_EQ(keeper.GetTransform().Position(), lyingAt);  // resumes from the next frame on
    Frames(1);
    EXPECT_LT(keeper.GetTransform().Position().x, lyingAt.x);  // on towards the same (left) bound
    // The counters run on over the cases, so this holds only if each knock-down so far was
    // followed by its getting up.
    EXPECT_EQ(OpponentActions::Current().getUps, OpponentActions::Current().knockDowns);
    engine.Destroy(keeper.Object());
    engine.Destroy(probe.Object());
    Frames(1);
  }
  EXPECT_EQ(OpponentActions::Current().knockDowns, 2);
}

// The sign of the step comes from the side on which the bound lies, its direction from the
// keeper's own right axis. A "left" bound placed at +3 is therefore walked to in +x.
TEST_F(GoalkeeperTest, OneFrameStepsAlongItsOwnRightAxisTowardsTheTarget) {
  struct Case {
    float speed;
    float rotationY;
    float leftX;
    Vector3 moved;
  };
  // At delta 0.02: speed 1 moves 0.02 units. Turned round, its right axis points to -x and the
  // step towards a bound on the left carries it away to the right.
  for (const Case& c : {Case{1, 0, -3, {-0.02f, 0, 0}}, Case{2.5f, 0, -3, {-0.05f, 0, 0}}, Case{1, 0, 3, {0.02f, 0, 0}},
                        Case{1, 180, -3, {0.02f, 0, 0}}}) {
    SCOPED_TRACE(testing::Message() << "speed " << c.speed << ", turned " << c.rotationY << ", left at " << c.leftX);
    KeeperSetup setup;
    setup.rotationY = c.rotationY;
    setup.leftX = c.leftX;
    GoalkeeperMovementController& keeper = MakeGoalkeeper(setup);
    keeper.movementSpeed = c.speed;
    const Vector3 start = keeper.GetTransform().Position();
    Frames(1);
    EXPECT_TRUE(engine::ApproximatelyEqual(keeper.GetTransform().Position() - start, c.moved))
        << keeper.GetTransform().Position().x - start.x;
    // The delta is the one measured before the step: -3 for the first case, not the -2.98 that
    // remain afterwards.
    EXPECT_EQ(keeper.PositionDelta(), Vector3(c.leftX, 0, 0));
    engine.Destroy(keeper.Object());
    Frames(1);
  }
}

TEST_F(GoalkeeperTest, WithinHalfAUnitOfItsBoundItTurnsAndFlipsIsGoingLeft) {
  KeeperSetup setup;
  // Already nearer than 0.5, so the very first frame turns the keeper.
  setup.leftX = -0.4f;
  GoalkeeperMovementController& keeper = MakeGoalkeeper(setup);
  EXPECT_EQ(keeper.CurrentTargetPosition(), &engine.ActiveScene().Find("LeftBound")->GetTransform());
  Frames(1);
  EXPECT_EQ(keeper.CurrentTargetPosition(), &engine.ActiveScene().Find("RightBound")->GetTransform());
  EXPECT_FALSE(keeper.KeeperAnimator()->GetBool("IsGoingLeft"));

  // 0.5 units away is not within: it walks on (and turns the next frame, 0.48 away).
  KeeperSetup atHalf;
  atHalf.at = kKeeperAt + Vector3(0, 0, 10);
  atHalf.leftX = -0.5f;
  GoalkeeperMovementController& other = MakeGoalkeeper(atHalf);
  Frames(1);
  // Compared through the keeper's own fields, because the scene now holds two objects named
  // "LeftBound" and a search by name could find the other one.
  EXPECT_EQ(other.CurrentTargetPosition(), other.leftBound.Get());
  Frames(1);
  EXPECT_EQ(other.CurrentTargetPosition(), other.rightBound.Get());
}

TEST_F(GoalkeeperTest, ThePatrolGoesBackAndForthBetweenTheBounds) {
  GoalkeeperMovementController& keeper = MakeGoalkeeper();  // bounds 3 units each side
  keeper.movementSpeed = 2;
  float minX = kKeeperAt.x, maxX = kKeeperAt.x;
  int turns = 0;
  engine::Transform* target = keeper.CurrentTargetPosition();
  // 600 frames of 0.02 s at speed 2. The turns come after about 2.5, 7.5, 12.5, 17.5 and 22.5
  // units; a sixth would need 27.5.
  for (int frame = 0; frame < 600; ++frame) {  // 24 units: 2.5 to the left turn, then 5 a leg
    Frames(1);
    minX = std::min(minX, keeper.GetTransform().Position().x);
    maxX = std::max(maxX, keeper.GetTransform().Position().x);
    if (keeper.CurrentTargetPosition() != target) {
      ++turns;
      target = keeper.CurrentTargetPosition();
    }
  }
  EXPECT_EQ(turns, 5);
  EXPECT_EQ(keeper.KeeperAnimator()->GetBool("IsGoingLeft"), false);  // flipped an odd number of times
  // Turns once within 0.5 units of a bound, after that frame's step of 0.04.
  EXPECT_NEAR(minX, kKeeperAt.x - 2.5f, 0.08f);
  EXPECT_NEAR(maxX, kKeeperAt.x + 2.5f, 0.08f);
  EXPECT_EQ(keeper.GetTransform().Position().y, 0);
  EXPECT_EQ(keeper.GetTransform().Position().z, kKeeperAt.z);
}

// The end of a knock-down sets the keeper moving whatever its state was before, so a patrol
// stopped by ToggleMovement does not stay stopped after a fall.
TEST_F(GoalkeeperTest, ToggleMovementStopsThePatrolAndAKnockDownEndingStartsItAgain) {
  GoalkeeperMovementController& keeper = MakeGoalkeeper();
  // Through the operation wired events call, as a designer wires it.
  const engine::TypeInfo* info = types.FindType(std::type_index(typeid(GoalkeeperMovementController)));
  ASSERT_NE(info, nullptr);
  auto toggle = info->FindOperation("ToggleMovement");
  ASSERT_NE(toggle, nullptr);
  // The declared kind must match the argument built below, which carries its value in flag.
  EXPECT_EQ(toggle->argument, engine::WiredArgumentKind::Bool);
  engine::WiredArgument stop;
  stop.kind = engine::WiredArgumentKind::Bool;
  stop.flag = false;
  toggle->invoke(keeper, stop);
  const Vector3 stoppedAt = keeper.GetTransform().Position();
  Frames(10);
  EXPECT_EQ(keeper.GetTransform().Position(), stoppedAt);
  EXPECT_FALSE(keeper.IsHit());

  keeper.fallContactLevel = 0;
  keeper.getUpDelay = 0.5f;
  keeper.getUpDuration = 0.5f;
  HitRecorder& probe = MakeProbe();
  Touch(probe, KeeperBody(keeper));
  // Delay and duration add up to 1 s; the rest leaves a few frames for walking, which the position
  // check below needs.
  RunFor(1.1);
  EXPECT_TRUE(keeper.IsMoving());
  EXPECT_NE(keeper.GetTransform().Position(), stoppedAt);
}

TEST_F(GoalkeeperTest, DisablingAbandonsAKnockDownAndStopsListeningToTheForceLevel) {
  GoalkeeperMovementController& keeper = MakeGoalkeeper();
  keeper.fallContactLevel = 3;
  AnnounceForce(3);
  HitRecorder& probe = MakeProbe();
  Touch(probe, KeeperBody(keeper));
  ASSERT_TRUE(keeper.IsHit());
  keeper.SetEnabled(false);
  AnnounceForce(1);
  // Longer than the default 5 s + 1 s, so a knock-down still running would have ended by now.
  RunFor(7);
  EXPECT_EQ(keeper.KeeperAnimator()->TriggerCount("GetUp"), 0);
  EXPECT_FALSE(keeper.IsMoving());
  EXPECT_TRUE(keeper.IsHit());
  // The 1 announced while disabled was not taken over.
  EXPECT_EQ(keeper.CurrentForceLevel(), 3);
  keeper.SetEnabled(true);
  AnnounceForce(4);
  EXPECT_EQ(keeper.CurrentForceLevel(), 4);
}

TEST_F(GoalkeeperTest, MissingBoundsOrAnimatorAreReportedOnceAndNothingBreaks) {
  KeeperSetup noBounds;
  // The bound objects are still created, but the controller's fields stay unset.
  noBounds.withBounds = false;
  GoalkeeperMovementController& standing = MakeGoalkeeper(noBounds);
  EXPECT_EQ(LogLines(engine::LogLevel::Error, "GoalkeeperMovementController on \"Goalkeeper\": leftBound is not set"),
            1);
  const Vector3 at = standing.GetTransform().Position();
  Frames(20);
  EXPECT_EQ(standing.GetTransform().Position(), at);

  KeeperSetup noAnimator;
  noAnimator.at = kKeeperAt + Vector3(0, 0, 10);
  noAnimator.withAnimator = false;
  noAnimator.leftX = -0.4f;
  GoalkeeperMovementController& unanimated = MakeGoalkeeper(noAnimator);
  EXPECT_EQ(LogLines(engine::LogLevel::Error, "has no Animator"), 1);
  unanimated.fallContactLevel = 0;
  Frames(2);  // turns without an animation boolean to flip
  EXPECT_EQ(unanimated.CurrentTargetPosition(), unanimated.rightBound.Get());
  HitRecorder& probe = MakeProbe();
  Touch(probe, KeeperBody(unanimated));
  EXPECT_TRUE(unanimated.IsHit());
  // One error for each keeper: with both bounds missing, only the left one is reported.
  EXPECT_EQ(ErrorCount(), 2);
}

}  // namespace
