/*
 * Tests the Animator component as a recorder of fired triggers, a store of named booleans and a
 * player of simple poses. Triggers are stamped with the engine's game time, so the tests move time
 * with Tick between calls and then compare the record or ask PoseAt for the pose at a chosen time.
 * Further tests separate what a copy inherits, the authored parameters and poses, from what it
 * starts without: current values, the record and the pose being played.
 */
#include "platform/animation/Animator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "tests/support/TestLog.h"

using namespace engine;

namespace {

class AnimatorTest : public ::testing::Test {
 protected:
  // The object's name matters: the out-of-range message checked below contains "Kicker".
  Animator& MakeAnimator() { return engine.CreateObject("Kicker").AddComponent<Animator>(); }
  Engine engine;
};

using Names = std::vector<std::string>;

}  // namespace

TEST_F(AnimatorTest, FiredTriggersAreRecordedWithTheirGameTimeInOrder) {
  Animator& animator = MakeAnimator();
  EXPECT_EQ(animator.LastTrigger(), nullptr);
  engine.Tick(0.5f);
  animator.SetTrigger("Kick");
  engine.Tick(0.25f);
  animator.SetTrigger("KickHead");
  animator.SetTrigger("Kick");
  EXPECT_EQ(animator.RecordedNames(), (Names{"Kick", "KickHead", "Kick"}));
  // 0.5 and 0.75 are exact in binary, so the summed tick times carry no rounding.
  EXPECT_DOUBLE_EQ(animator.Recorded(0).time, 0.5);
  EXPECT_DOUBLE_EQ(animator.Recorded(1).time, 0.75);
  EXPECT_EQ(animator.LastTrigger()->name, "Kick");
  EXPECT_EQ(animator.TriggerCount("Kick"), 2);
  EXPECT_EQ(animator.TriggerCount("Cheer"), 0);
  EXPECT_EQ(animator.FiredTriggerCount(), 3);
}

TEST_F(AnimatorTest, TheRecordKeepsTheLatestTriggersAndCountsThemAll) {
  Animator& animator = MakeAnimator();
  // Five more than fit: with a capacity of 32 this fires triggers 0 to 36, and 0 to 4 drop out of
  // the record.
  const int fired = Animator::kRecordCapacity + 5;
  for (int i = 0; i < fired; ++i) animator.SetTrigger(i % 2 == 0 ? "Stagger" : "Idle");
  EXPECT_EQ(animator.RecordedCount(), Animator::kRecordCapacity);
  EXPECT_EQ(animator.FiredTriggerCount(), fired);
  // Index 0 is the oldest kept entry, trigger 5, which is odd and so "Idle"; the last one, 36, is
  // even and so "Stagger".
  EXPECT_EQ(animator.Recorded(0).name, "Idle") << "trigger 5 is the oldest kept";
  EXPECT_EQ(animator.LastTrigger()->name, "Stagger");
  // Counts by name include the dropped triggers: 19 "Stagger" and 18 "Idle" make 37.
  EXPECT_EQ(animator.TriggerCount("Stagger") + animator.TriggerCount("Idle"), fired);

  testing_support::QuietCapture log;
  // An index outside 0 to 31 is logged and gives an entry with an empty name.
  EXPECT_EQ(animator.Recorded(Animator::kRecordCapacity).name, "");
  EXPECT_EQ(animator.Recorded(-1).name, "");
  EXPECT_EQ(log.CountPrefix("Animator.Recorded on Kicker: index 32 is outside the record of 32"), 1);
}

TEST_F(AnimatorTest, BooleansStartAtTheirAuthoredValues) {
  auto tmpl = SceneObject::CreateDetached("Keeper");
  // Set on the detached template before Instantiate, so the live copy starts from these values.
  tmpl->AddComponent<Animator>().boolParameters = {{"IsGoingLeft", true}, {"IsRunning", false}};
  Animator& animator = *engine.Instantiate(*tmpl).GetComponent<Animator>();
  EXPECT_TRUE(animator.GetBool("IsGoingLeft"));
  EXPECT_FALSE(animator.GetBool("IsRunning"));
  // An unlisted name reads as false, while SetBool below adds one.
  EXPECT_FALSE(animator.GetBool("Unknown"));
  animator.SetBool("IsGoingLeft", !animator.GetBool("IsGoingLeft"));
  EXPECT_FALSE(animator.GetBool("IsGoingLeft"));
  animator.SetBool("Fresh", true);
  EXPECT_TRUE(animator.GetBool("Fresh"));
}

TEST_F(AnimatorTest, ACopyTakesTheParametersButNotTheValuesOrTheRecord) {
  Animator& original = MakeAnimator();
  original.boolParameters = {{"IsGoingLeft", true}};
  original.SetBool("IsGoingLeft", false);
  original.SetTrigger("Knocked");
  Animator& copy = *engine.Instantiate(original.Object()).GetComponent<Animator>();
  // True is the authored value; the original's current value is false.
  EXPECT_TRUE(copy.GetBool("IsGoingLeft"));
  EXPECT_EQ(copy.FiredTriggerCount(), 0);
}

TEST_F(AnimatorTest, TriggersOnADisabledControllerAreMarkedAsSuch) {
  Animator& animator = MakeAnimator();
  animator.SetTrigger("Stagger");
  animator.SetEnabled(false);
  animator.SetTrigger("Idle");
  EXPECT_TRUE(animator.Recorded(0).whileEnabled);
  EXPECT_FALSE(animator.Recorded(1).whileEnabled);
}

TEST_F(AnimatorTest, PosedTriggersBlendIntoTheirPoseHoldItAndBlendBack) {
  Animator& animator = MakeAnimator();
  // The last two numbers are the blend time and the hold time in seconds; a negative hold keeps
  // the pose until another posed trigger.
  animator.poses.push_back({"Knocked", {0, 0, 90}, {0, 0.3f, 0}, 0.5f, -1});
  animator.poses.push_back({"GetUp", {0, 0, 0}, {0, 0, 0}, 1, -1});
  animator.poses.push_back({"Stagger", {-20, 0, 0}, {0, 0, 0}, 0.1f, 0.2f});
  // Measures the size of the whole rotation whatever its axis, so Stagger's -20 about x reads as
  // 20.
  auto angleZ = [&animator](double time) { return glm::degrees(glm::angle(animator.PoseAt(time).rotation)); };
  EXPECT_EQ(animator.PoseAt(0).offset, Vector3(0, 0, 0)) << "rest before any posed trigger";
  animator.SetTrigger("Kick");  // no pose: nothing changes
  EXPECT_NEAR(angleZ(0), 0, 1e-3);

  engine.Tick(1);
  animator.SetTrigger("Knocked");
  struct Case {
    double time;
    float angle;
    float height;
  };
  // Knocked starts at 1 s and blends for 0.5 s, so 1.25 is halfway: 45 of 90 degrees and 0.15 of
  // 0.3 in height.
  for (const Case& c : {Case{1, 0, 0}, Case{1.25, 45, 0.15f}, Case{1.5, 90, 0.3f}, Case{9, 90, 0.3f}}) {
    EXPECT_NEAR(angleZ(c.time), c.angle, 1e-3) << "at " << c.time;
    EXPECT_NEAR(animator.PoseAt(c.time).offset.y, c.height, 1e-5f) << "at " << c.time;
  }
  engine.Tick(9);
  animator.SetTrigger("GetUp");  // from lying, back to standing over its blend of 1 s
  EXPECT_NEAR(angleZ(10), 90, 1e-3);
  EXPECT_NEAR(angleZ(10.5), 45, 1e-3);
  EXPECT_NEAR(angleZ(11), 0, 1e-3);

  animator.SetTrigger("Stagger");  // held for 0.2 s after its blend, then back to rest
  // Fired at 10 s, Stagger is full at 10.1, holds until 10.3 and returns over another 0.1 s, so
  // 10.35 is halfway back at 10 degrees.
  for (const Case& c : {Case{10.1, 20, 0}, Case{10.3, 20, 0}, Case{10.35, 10, 0}, Case{10.4, 0, 0}, Case{12, 0, 0}})
    EXPECT_NEAR(angleZ(c.time), c.angle, 1e-2) << "at " << c.time;

  animator.SetTrigger("Knocked");
  animator.SetEnabled(false);
  EXPECT_NEAR(angleZ(12), 0, 1e-3) << "a disabled controller plays nothing";
  Animator copy(animator);
  EXPECT_EQ(copy.poses.size(), 3u);
  EXPECT_NEAR(glm::angle(copy.PoseAt(12).rotation), 0, 1e-4) << "the copy starts at rest";
}
