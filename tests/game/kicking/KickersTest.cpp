/*
 * Tests kickers inside a running physics scene, from a ball touching them to the animation or ball
 * movement that follows. A ball placed on a foot or head point should fire the matching animator
 * trigger, while one falling into the decision volume should be shot or passed, seen by which of
 * its tweens is filled. Purchases reach the kickers as events on the shared bus. Each test builds
 * its own kickers and takes balls from the pools made in the fixture's constructor.
 */
#include "game/kicking/BallKickController.h"

#include <gtest/gtest.h>

#include "tests/game/kicking/BallLoopScene.h"

using namespace ball_loop_test;
using D_Framework::Events::EventController;
using D_Framework::Events::ObservedEventType;

namespace {

/// A kicker standing in the scene at `at`: a decision volume, a foot point and (optionally) a
/// head point, as a level template has them.
class KickersTest : public BallLoopScene {
 protected:
  KickersTest() { MakePools(4, 2); }

  BallKickController& MakeKicker(const char* name, const Vector3& at, bool withHead = true) {
    SceneObject& kicker = engine.CreateObject(name);
    // Kept inactive while it is put together, so that the kick points are set before the
    // controller wakes; the last test shows the errors logged when a controller is added bare to
    // an active object.
    kicker.SetActive(false);
    kicker.GetTransform().SetPosition(at);
    kicker.AddComponent<engine::Animator>();
    SceneObject& decision = kicker.CreateChild("Decision");
    engine::BoxCollider& volume = decision.AddComponent<engine::BoxCollider>();
    // One unit high around y 3.5, the volume spans y 3 to 4. A ball of radius 0.25 at the head
    // point, y 1.8, reaches only 2.05, so the kick point tests do not set off a decision.
    volume.size = {1.5f, 1, 1.5f};
    volume.center = {0, 3.5f, 0};  // above both kick points: balls are dropped into it
    volume.isTrigger = true;
    decision.AddComponent<BallKickTrigger>();
    BallKickController& controller = kicker.AddComponent<BallKickController>();
    controller.ballKickPoint = &KickPoint(kicker, "Foot", {0, 0.3f, 0});
    if (withHead) controller.ballHeadKickPoint = &KickPoint(kicker, "Head", {0, 1.8f, 0});
    kicker.SetActive(true);
    return controller;
  }

  /// A ball without gravity put at `position`: it stays where it is put.
  Ball& FloatingBall(const Vector3& position) {
    Ball& ball = TakeBall(position);
    ball.Body()->SetUseGravity(false);
    return ball;
  }

  // Counts add up over the whole test, which is why tests check the other trigger again to show it
  // has not moved.
  static int Fired(BallKickController& kicker, const char* trigger) {
    return kicker.KickAnimator()->TriggerCount(trigger);
  }
};

// The points are 1.5 apart in height, while ball and point radii add up to 0.55, so the ball can
// touch only one of them at a time.
TEST_F(KickersTest, ABallReachingAKickPointPlaysTheMatchingKick) {
  BallKickController& kicker = MakeKicker("Kicker", {10, 0, 0});
  Ball& ball = FloatingBall({0, 0, 0});
  ball.Body()->SetPosition({10, 0.3f, 0});
  Frames(2);
  EXPECT_EQ(Fired(kicker, "Kick"), 1);
  EXPECT_EQ(Fired(kicker, "KickHead"), 0);
  ball.Body()->SetPosition({10, 1.8f, 0});
  Frames(2);
  EXPECT_EQ(Fired(kicker, "KickHead"), 1);
  EXPECT_EQ(Fired(kicker, "Kick"), 1);
}

TEST_F(KickersTest, OnlyHittablesPlayKicksAndADisabledKickerListensNoMore) {
  BallKickController& kicker = MakeKicker("Kicker", {10, 0, 0});
  SceneObject& crate = engine.CreateObject("Crate");
  // The crate has a body and a collider like a ball but nothing hittable on it, so only that
  // difference can keep the kick from playing.
  engine::Rigidbody& body = crate.AddComponent<engine::Rigidbody>();
  body.useGravity = false;
  crate.AddComponent<engine::SphereCollider>().radius = 0.25f;
  body.SetPosition({10, 0.3f, 0});
  Frames(2);
  EXPECT_EQ(kicker.KickAnimator()->FiredTriggerCount(), 0);

  kicker.SetEnabled(false);
  Ball& ball = FloatingBall({10, 0.3f, 0});
  Frames(2);
  EXPECT_EQ(kicker.KickAnimator()->FiredTriggerCount(), 0);
  kicker.SetEnabled(true);
  // The ball was already at the foot point while the kicker was disabled, so it is taken away for
  // a frame and brought back to make a fresh contact.
  ball.Body()->SetPosition({0, 0, 0});
  Frames(1);
  ball.Body()->SetPosition({10, 0.3f, 0});
  Frames(2);
  EXPECT_EQ(Fired(kicker, "Kick"), 1);
}

TEST_F(KickersTest, AKickerWithoutHeadPointNeverPlaysTheHeadKick) {
  BallKickController& kicker = MakeKicker("Kicker", {10, 0, 0}, false);
  EXPECT_EQ(kicker.SecondaryKickPointTransform(), nullptr);
  Ball& ball = FloatingBall({10, 1.8f, 0});
  Frames(2);
  ball.Body()->SetPosition({10, 0.3f, 0});
  Frames(2);
  EXPECT_EQ(Fired(kicker, "KickHead"), 0);
  EXPECT_EQ(Fired(kicker, "Kick"), 1);
}

// Three purchases are raised and the second kicker is inactive for the middle one, hence 3 cheers
// against 2. Its last cheer also shows that it listens again once reactivated.
TEST_F(KickersTest, EveryEnabledKickerCheersOnEveryUpgradePurchase) {
  BallKickController& first = MakeKicker("First", {0, 0, 0});
  BallKickController& second = MakeKicker("Second", {5, 0, 0});
  EventController::TriggerEvent(ObservedEventType::UpgradeBought);
  second.Object().SetActive(false);
  EventController::TriggerEvent(ObservedEventType::UpgradeBought);
  second.Object().SetActive(true);
  EventController::TriggerEvent(ObservedEventType::UpgradeBought);
  EXPECT_EQ(Fired(first, "Cheer"), 3);
  EXPECT_EQ(Fired(second, "Cheer"), 2);
  EXPECT_EQ(first.KickAnimator()->Recorded(0).name, "Cheer");
}

TEST_F(KickersTest, TheDecisionVolumeShootsOrPassesTheBallDroppedIntoIt) {
  BallKickController& shooter = MakeKicker("Shooter", {0, 0, 0});
  BallKickController& passer = MakeKicker("Passer", {6, 0, 0});
  BallKickController& receiver = MakeKicker("Receiver", {12, 0, 0});
  passer.InitializeKickTarget(receiver.KickPointTransform(), receiver.SecondaryKickPointTransform());
  EXPECT_EQ(passer.KickTrigger()->NextTargetPosition(), Vector3(12, 0.3f, 0));
  EXPECT_EQ(passer.KickTrigger()->NextTargetSecondaryPosition(), Vector3(12, 1.8f, 0));
  // Null transforms mean no next target, so this kicker must shoot.
  shooter.InitializeKickTarget(nullptr, nullptr);
  shooter.UpdateStatLevel(7);
  EXPECT_EQ(shooter.KickTrigger()->StatLevel(), 7);

  Ball& shot = TakeBall({0, 5, 0});
  shot.InitializeHitData({0, 0, 0}, 1, 0, 0, 1);
  Ball& passed = TakeBall({6, 5, 0});
  // From y 5, a ball's lower edge has 0.75 to fall to the top of the volume at y 4, and 40 frames
  // give it 0.8 seconds.
  Frames(40);  // both fall into their volumes
  EXPECT_FALSE(shot.TransitionTween().IsEmpty());
  EXPECT_TRUE(shot.PassTween().IsEmpty());
  EXPECT_FALSE(passed.PassTween().IsEmpty());
  EXPECT_TRUE(passed.TransitionTween().IsEmpty());

  // A target copied once stays where it was given, whatever the receiver does later.
  receiver.Object().GetTransform().SetPosition({20, 0, 0});
  EXPECT_EQ(passer.KickTrigger()->NextTargetPosition(), Vector3(12, 0.3f, 0));
  // A null head transform overwrites the earlier head target with the origin, the value for
  // "absent", rather than leaving (12, 1.8, 0) in place.
  passer.InitializeKickTarget(receiver.KickPointTransform(), nullptr);
  EXPECT_EQ(passer.KickTrigger()->NextTargetSecondaryPosition(), Vector3(0, 0, 0));
}

TEST_F(KickersTest, AKickerWithoutDecisionVolumeOrFootPointIsNamed) {
  SceneObject& object = engine.CreateObject("Lonely");
  object.AddComponent<BallKickController>();
  EXPECT_EQ(log.Count(engine::LogLevel::Error,
                      "BallKickController on \"Lonely\": no BallKickTrigger on the kicker or below it"),
            1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "BallKickController on \"Lonely\": ballKickPoint is not set"), 1);
  BallKickController& lonely = *object.GetComponent<BallKickController>();
  // These calls have no expectations of their own: the test passes if a kicker lacking both parts
  // gets through them without crashing.
  lonely.InitializeKickTarget(nullptr, nullptr);
  lonely.UpdateStatLevel(3);
  EventController::TriggerEvent(ObservedEventType::UpgradeBought);
}

}  // namespace
