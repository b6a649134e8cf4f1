/*
 * Checks how a defender answers contacts and how its idle start is delayed, with defenders built
 * in code by MakeDefender. Contacts are physical: Touch puts a probe body into a part's collider,
 * frames run, and then the controllers' events, the animator's triggers and the bodies' state are
 * read. The announced force level decides whether a contact makes a ragdoll. Looping tests destroy
 * their objects and run a frame between cases, while the OpponentActions counters keep adding up
 * over all cases.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/core/Time.h"
#include "platform/core/UniformRandom.h"
#include "platform/physics/PhysicsWorld.h"
#include "tests/game/opponents/OpponentScene.h"

using namespace opponent_test;

namespace {

class DefenderTest : public OpponentScene {
 protected:
  static Vector3 PartCentre(const EnemyRagdollController& ragdoll, int part) {
    return ragdoll.Bodies().at(static_cast<size_t>(part)).Get()->Position();
  }
  /// Where a probe just reaches into the front (-z) face of a part: barely pushed apart.
  static Vector3 PartFront(const EnemyRagdollController& ragdoll, int part) {
    // A part's box is 0.6 deep, so its front face lies 0.3 before the centre. A probe of radius
    // 0.2 centred 0.45 before it reaches to 0.25, an overlap of 0.05.
    return PartCentre(ragdoll, part) + Vector3(0, 0, -0.45f);
  }
};

// The cooldown end is inclusive: a second call after 1 s is dropped, one after exactly 1.5 s
// staggers again.
TEST_F(DefenderTest, StaggersAreAtMostOnePerCooldown) {
  struct Case {
    double secondCallAfter;
    int staggers;
  };
  for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{1.5, 2}, Case{2, 2}}) {
    SCOPED_TRACE(testing::Message() << "second call after " << c.secondCallAfter << " s");
    EnemyRagdollController& ragdoll = MakeDefender("Defender", {40, 0, 40});
    EnemyDefenderController& defender = *ragdoll.GetComponent<EnemyDefenderController>();
    ASSERT_EQ(defender.staggerCooldown, 1.5f);
    RunFor(0.5);
    const float first = engine::Time::Now();
    defender.EnableStaggerAnimation();
    // LastStaggerTime() holds the end of the cooldown, not the moment of the stagger.
    EXPECT_EQ(defender.LastStaggerTime(), first + 1.5f);
    RunFor(c.secondCallAfter);
    defender.EnableStaggerAnimation();
    EXPECT_EQ(defender.DefenderAnimator()->TriggerCount("Stagger"), c.staggers);
    engine.Destroy(defender.Object());
    Frames(1);
  }
  // 1 + 1 + 2 + 2 over the four cases: the eight calls are not counted, only the staggers that
  // played.
  EXPECT_EQ(OpponentActions::Current().staggers, 6);
}

TEST_F(DefenderTest, DefendersMadeTogetherStartIdlingApartWithinOneAndAHalfSeconds) {
  // A fixed seed makes the draws, and so the number of distinct starts, the same on each run.
  engine::UniformRandom::Seed(7);
  std::vector<EnemyDefenderController*> defenders;
  const double madeAt = engine.GameTime();
  for (int k = 0; k < 6; ++k)
    defenders.push_back(MakeDefender("Defender " + std::to_string(k), {40.0f + 3 * static_cast<float>(k), 0, 40})
                            .GetComponent<EnemyDefenderController>());
  // One frame more than the longest delay, so that a draw close to 1.5 s has fired too.
  RunFor(1.5 + kFrame);
  std::set<double> starts;
  for (EnemyDefenderController* defender : defenders) {
    const engine::Animator& animator = *defender->DefenderAnimator();
    ASSERT_EQ(animator.TriggerCount("Idle"), 1) << defender->Object().Name();
    const double at = animator.Recorded(0).time - madeAt;
    EXPECT_GE(at, 0);
    EXPECT_LE(at, 1.5 + 1e-4);
    starts.insert(at);
  }
  EXPECT_GE(starts.size(), 4u);  // 6 draws over 75 frames: a shared frame is possible, not the rule
  RunFor(3);
  for (EnemyDefenderController* defender : defenders) EXPECT_EQ(defender->DefenderAnimator()->TriggerCount("Idle"), 1);
}

// The idle start is due within 1.5 s, so running 2 s passes the latest moment at which it could
// reach the destroyed object.
TEST_F(DefenderTest, TheIdleStartOfADefenderDestroyedMeanwhileDoesNothing) {
  EnemyDefenderController& defender = *MakeDefender("Defender", {40, 0, 40}).GetComponent<EnemyDefenderController>();
  engine.Destroy(defender.Object());
  RunFor(2);
  EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(DefenderTest, ContactsBelowTheThresholdOnlyRaiseOnHitDetectedAndFromItOnMakeTheRagdoll) {
  engine.System<engine::PhysicsWorld>().SetGravity({0, 0, 0});  // velocities show the impulses alone
  struct Case {
    int32_t forceLevel;
    int contacts;
    int ragdolls;
  };
  for (const Case& c : {Case{9, 1, 0}, Case{9, 3, 0}, Case{10, 1, 1}, Case{11, 3, 3}}) {
    SCOPED_TRACE(testing::Message() << "force " << c.forceLevel << ", " << c.contacts << " contacts");
    EnemyRagdollController& ragdoll = MakeDefender("Defender", {40, 0, 40}, 3);
    // An impulse divided by mass gives the speeds expected below: 60 / 20 = 3, 60 / 30 = 2 and 60
    // / 40 = 1.5.
    ragdoll.ragdollImpactForce = {0, 0, 60};
    ASSERT_EQ(ragdoll.ragdollEnableContactLevel, 10);
    int hits = 0, enabled = 0;
    ragdoll.onHitDetected.AddListener([&hits] { ++hits; });
    ragdoll.onRagdollEnabled.AddListener([&enabled, &hits] {
      EXPECT_GT(hits, enabled);  // after onHitDetected of the same contact
      ++enabled;
    });
    AnnounceForce(c.forceLevel);
    HitRecorder& probe = MakeProbe();
    ASSERT_EQ(ragdoll.Bodies().size(), 3u);
    const Vector3 start = PartCentre(ragdoll, 0);

    for (int k = 0; k < c.contacts; ++k) {
      // Cleared so that each contact's impulse is measured alone; otherwise body 0 would read
      // about 6 after the second one.
      for (const auto& body : ragdoll.Bodies()) body.Get()->SetVelocity({0, 0, 0});
      // The front is worked out anew for each contact, because a part that has become dynamic
      // drifts on after the last push.
      Touch(probe, PartFront(ragdoll, 0));
      if (c.ragdolls == 0) continue;
      // Each body (masses 20, 30, 40) got 60 along z once more; the probe's own push is small.
      for (size_t b = 0; b < 3; ++b)
        EXPECT_NEAR(ragdoll.Bodies()[b].Get()->Velocity().z, 60 / (20 + 10 * static_cast<float>(b)), 0.05f)
            << "body " << b << ", contact " << k;
    }
    EXPECT_EQ(hits, c.contacts);
    EXPECT_EQ(enabled, c.ragdolls);
    EXPECT_EQ(probe.hits, std::vector<bool>(static_cast<size_t>(c.contacts), true));
    EXPECT_EQ(ragdoll.RagdollAnimator()->Enabled(), c.ragdolls == 0);
    for (const auto& body : ragdoll.Bodies()) {
      EXPECT_EQ(body.Get()->IsKinematic(), c.ragdolls == 0);
      EXPECT_EQ(body.Get()->UseGravity(), c.ragdolls > 0);
    }
    if (c.ragdolls == 0) {
      EXPECT_EQ(PartCentre(ragdoll, 0), start);  // kept still until the ragdoll starts
    }
    engine.Destroy(ragdoll.Object());
    engine.Destroy(probe.Object());
    Frames(1);
  }
  EXPECT_EQ(OpponentActions::Current().ragdolls, 4);
}

TEST_F(DefenderTest, TheBodiesAreTheCharactersOwnInHierarchyOrder) {
  EnemyRagdollController& ragdoll = MakeDefender("Defender", {40, 0, 40}, 3);
  ASSERT_EQ(ragdoll.Bodies().size(), 3u);
  for (int k = 0; k < 3; ++k)
    EXPECT_EQ(ragdoll.Bodies()[static_cast<size_t>(k)].Get()->Object().Name(), "Part " + std::to_string(k));
  // A defender made later must not add its part to the first one's list.
  MakeDefender("Other", {50, 0, 40}, 1);
  EXPECT_EQ(ragdoll.Bodies().size(), 3u);
}

TEST_F(DefenderTest, ARagdollWithoutBodiesOrAnimatorIsReportedAndStillReportsContacts) {
  SceneObject& dummy = engine.CreateObject("Dummy");
  dummy.SetActive(false);
  dummy.GetTransform().SetPosition({40, 1, 40});
  dummy.AddComponent<engine::BoxCollider>().size = {1, 2, 1};  // static: no body of its own
  dummy.AddComponent<GoalkeeperBallCollider>();
  EnemyRagdollController& ragdoll = dummy.AddComponent<EnemyRagdollController>();
  // No force is announced in this test, so the threshold has to be 0 for the contact to count.
  ragdoll.ragdollEnableContactLevel = 0;
  dummy.SetActive(true);
  EXPECT_EQ(LogLines(engine::LogLevel::Error, "EnemyRagdollController on \"Dummy\": no Rigidbody on it or below it"),
            1);
  EXPECT_EQ(LogLines(engine::LogLevel::Error, "EnemyRagdollController on \"Dummy\": the object has no Animator"), 1);
  int enabled = 0;
  ragdoll.onRagdollEnabled.AddListener([&enabled] { ++enabled; });
  HitRecorder& probe = MakeProbe();
  Touch(probe, {40, 1, 40});
  EXPECT_EQ(probe.hits.size(), 1u);
  EXPECT_EQ(enabled, 1);
  EXPECT_EQ(ErrorCount(), 2);

  MakeDefender("Unanimated", {50, 0, 40}, 1, false);
  EXPECT_EQ(LogLines(engine::LogLevel::Error, "EnemyDefenderController on \"Unanimated\": the object has no Animator"),
            1);
  RunFor(2);  // the idle start finds no animator: nothing more is said
  // Two errors from "Dummy" and two from "Unanimated", whose defender and ragdoll controllers each
  // miss the animator.
  EXPECT_EQ(ErrorCount(), 4);
}

}  // namespace
