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
  EXPECT_DOUBLE_EQ(animator.Recorded(0).time, 0.5);
  EXPECT_DOUBLE_EQ(animator.Recorded(1).time, 0.75);
  EXPECT_EQ(animator.LastTrigger()->name, "Kick");
  EXPECT_EQ(animator.TriggerCount("Kick"), 2);
  EXPECT_EQ(animator.TriggerCount("Cheer"), 0);
  EXPECT_EQ(animator.FiredTriggerCount(), 3);
}

TEST_F(AnimatorTest, TheRecordKeepsTheLatestTriggersAndCountsThemAll) {
  Animator& animator = MakeAnimator();
  const int fired = Animator::kRecordCapacity + 5;
  for (int i = 0; i < fired; ++i) animator.SetTrigger(i % 2 == 0 ? "Stagger" : "Idle");
  EXPECT_EQ(animator.RecordedCount(), Animator::kRecordCapacity);
  EXPECT_EQ(animator.FiredTriggerCount(), fired);
  EXPECT_EQ(animator.Recorded(0).name, "Idle") << "trigger 5 is the oldest kept";
  EXPECT_EQ(animator.LastTrigger()->name, "Stagger");
  EXPECT_EQ(animator.TriggerCount("Stagger") + animator.TriggerCount("Idle"), fired);

  testing_support::QuietCapture log;
  EXPECT_EQ(animator.Recorded(Animator::kRecordCapacity).name, "");
  EXPECT_EQ(animator.Recorded(-1).name, "");
  EXPECT_EQ(log.CountPrefix("Animator.Recorded on Kicker: index 32 is outside the record of 32"), 1);
}

TEST_F(AnimatorTest, BooleansStartAtTheirAuthoredValues) {
  auto tmpl = SceneObject::CreateDetached("Keeper");
  tmpl->AddComponent<Animator>().boolParameters = {{"IsGoingLeft", true}, {"IsRunning", false}};
  Animator& animator = *engine.Instantiate(*tmpl).GetComponent<Animator>();
  EXPECT_TRUE(animator.GetBool("IsGoingLeft"));
  EXPECT_FALSE(animator.GetBool("IsRunning"));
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
