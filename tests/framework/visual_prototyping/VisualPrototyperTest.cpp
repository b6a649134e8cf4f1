/*
 * Checks how a VisualPrototyper turns trigger firings into steps: the firing numbered n plays its
 * block n and then block n of each subscriber. The first frame starts the trigger's tracking, so
 * tests set up triggers and blocks before ticking. HandTrigger isolates the stepping itself, while
 * the key and timer triggers are driven by injected input and game time. The remaining tests
 * switch triggers in mid-run and tear objects down in different orders, where it matters who owns
 * the trigger and its routine.
 */
#include "framework/visual_prototyping/VisualPrototyper.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/core/MB_Utilities.h"
#include "framework/visual_prototyping/VisualActionButtonTrigger.h"
#include "framework/visual_prototyping/VisualActionTimerTrigger.h"
#include "framework/visual_prototyping/VisualPrototyperSubscriber.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "tests/framework/visual_prototyping/PrototypingTestSupport.h"
#include "tests/support/TestLog.h"

using namespace D_Framework::VisualPrototyping;
using prototyping_test::HandTrigger;
using prototyping_test::RunLog;

namespace {

constexpr float kFrame = 0.05f;
constexpr double kTolerance = 1e-3;

// Builds prototypers and subscribers in one engine and notes their runs in one log. The helpers
// that make triggers hand out shared pointers; a test that keeps no copy leaves the prototyper as
// the only owner.
class VisualPrototyperTest : public ::testing::Test {
 protected:
  /// A prototyper on "Prototyper" whose block i notes "P<i>" at once (and holds `extra` delays).
  VisualPrototyper& MakePrototyper(std::shared_ptr<VisualActionAbstractTrigger> trigger, int blocks) {
    VisualPrototyper& prototyper = engine.CreateObject("Prototyper").AddComponent<VisualPrototyper>();
    // Setting the trigger after AddComponent is early enough, because tracking starts only on the
    // next frame.
    prototyper.visualActionTrigger = std::move(trigger);
    for (int i = 0; i < blocks; ++i) prototyper.actionBlocks.push_back(Block("P" + std::to_string(i)));
    return prototyper;
  }
  VisualActionBlock Block(const std::string& name, std::vector<float> laterDelays = {}) {
    VisualActionBlock block;
    // The first action has no delay, so it runs within the firing and its time marks the step. The
    // later ones are called "A.1", "A.2" and so on after a block "A", which is how the timer test
    // finds them.
    block.actionBlock.push_back(runs.Action(name, 0));
    for (size_t i = 0; i < laterDelays.size(); ++i)
      block.actionBlock.push_back(runs.Action(name + "." + std::to_string(i + 1), laterDelays[i]));
    return block;
  }
  VisualPrototyperSubscriber& MakeSubscriber(const std::string& name, int blocks) {
    engine::SceneObject& object = engine.CreateObject(name);
    object.SetActive(false);  // its blocks are authored before it comes alive and subscribes
    VisualPrototyperSubscriber& subscriber = object.AddComponent<VisualPrototyperSubscriber>();
    for (int i = 0; i < blocks; ++i) subscriber.visualActions.push_back(Block(name + std::to_string(i)));
    object.SetActive(true);
    return subscriber;
  }
  std::shared_ptr<VisualActionButtonTrigger> KeyTrigger() {
    auto trigger = std::make_shared<VisualActionButtonTrigger>();
    trigger->SetName("Key");
    trigger->triggerButtonCode = engine::Key::Space;
    return trigger;
  }
  std::shared_ptr<VisualActionTimerTrigger> TimerTrigger(float tick) {
    auto trigger = std::make_shared<VisualActionTimerTrigger>();
    trigger->SetName("Timer");
    trigger->tickDuration = tick;
    return trigger;
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine.Tick(kFrame);
  }
  void PlayUntil(double time) {
    while (engine.GameTime() + 1e-6 < time) engine.Tick(kFrame);
  }
  // Holds the key for one frame and releases it for another, so that the next call counts as a new
  // press. Each call therefore moves game time on by 0.1 s.
  void PressSpace() {
    engine::Input::Current().InjectKeyDown(engine::Key::Space);
    Frames(1);
    engine::Input::Current().InjectKeyUp(engine::Key::Space);
    Frames(1);
  }
  // Gives the time of the first run of that name. If there is none, the test is marked as failed
  // but goes on with -1, so differences built on the result mean nothing then.
  double TimeOf(const std::string& name) const {
    for (const auto& run : runs.runs)
      if (run.name == name) return run.time;
    ADD_FAILURE() << name << " never ran";
    return -1;
  }

  testing_support::QuietCapture log;
  engine::Engine engine;
  RunLog runs;
};

}  // namespace

TEST_F(VisualPrototyperTest, EachFiringPlaysTheNextStepOfThePrototyperAndItsSubscribers) {
  struct Case {
    const char* label;
    int prototyperBlocks;
    int subscriberBlocks;  // 0: no subscriber
    int firings;
    std::vector<std::string> expected;
  };
  // In the second case firings 4 and 5 find no block left in the prototyper, yet the subscriber
  // still plays S3 and S4. Running out on one side does not stop the other.
  const Case cases[] = {
      {"three blocks, a fourth firing plays nothing", 3, 0, 4, {"P0", "P1", "P2"}},
      {"a subscriber with more blocks plays them alone", 3, 5, 5, {"P0", "S0", "P1", "S1", "P2", "S2", "S3", "S4"}},
      {"a subscriber with fewer blocks", 2, 1, 3, {"P0", "S0", "P1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The log is shared by all cases, so runs of the previous one would otherwise count as this
    // one's.
    runs.runs.clear();
    auto trigger = std::make_shared<HandTrigger>();
    VisualPrototyper& prototyper = MakePrototyper(trigger, c.prototyperBlocks);
    if (c.subscriberBlocks > 0) MakeSubscriber("S", c.subscriberBlocks);
    Frames(1);
    EXPECT_EQ(trigger->starts, 1) << "tracking starts on the first frame";
    // No ticks are needed between firings, since the first action of each block runs inside the
    // call.
    for (int i = 0; i < c.firings; ++i) trigger->Fire();
    EXPECT_EQ(runs.Names(), c.expected);
    // The count covers firings and not blocks played: in the first case it reaches 4 with three
    // blocks.
    EXPECT_EQ(prototyper.triggerPressCount, c.firings);
    EXPECT_EQ(trigger->updates, c.firings);
    // Removed at once, so that the next case's subscriber cannot find the old prototyper when it
    // subscribes.
    engine.DestroyImmediate(prototyper.Object());
    if (engine::SceneObject* s = engine.ActiveScene().Find("S")) engine.DestroyImmediate(*s);
  }
}

TEST_F(VisualPrototyperTest, ASubscriberAddedTwicePlaysItsBlockTwicePerStep) {
  auto trigger = std::make_shared<HandTrigger>();
  VisualPrototyper& prototyper = MakePrototyper(trigger, 1);
  VisualPrototyperSubscriber& subscriber = MakeSubscriber("S", 1);
  // MakeSubscriber has already subscribed it on activation, so this adds a second entry.
  // Duplicates are kept, and each entry plays the step's block.
  prototyper.Subscribe(subscriber);
  Frames(1);
  trigger->Fire();
  EXPECT_EQ(runs.Names(), (std::vector<std::string>{"P0", "S0", "S0"}));
}

TEST_F(VisualPrototyperTest, ASubscriberMadeWithoutAnActivePrototyperStaysUnsubscribed) {
  // The order is the point: the subscriber looks for a prototyper when it becomes active, and one
  // that appears later does not pick it up.
  MakeSubscriber("Early", 1);
  auto trigger = std::make_shared<HandTrigger>();
  VisualPrototyper& prototyper = MakePrototyper(trigger, 1);
  Frames(1);
  trigger->Fire();
  EXPECT_TRUE(prototyper.subscribers.empty());
  EXPECT_EQ(runs.Names(), (std::vector<std::string>{"P0"}));
}

TEST_F(VisualPrototyperTest, TheTimerWaitsTheLongestSingleDelayOfTheStepPlusItsTick) {
  {
    // tickDuration 1, steps whose longest delays are 2 and 0: 1 s, then 3 s, then 1 s.
    VisualPrototyper& prototyper = MakePrototyper(TimerTrigger(1), 0);
    prototyper.actionBlocks = {Block("A", {2}), Block("B"), Block("C")};
    Frames(1);
    // Taken after the first frame, because that is where the timer begins to wait.
    const double start = engine.GameTime();
    // The first firing waits only the tick, so A runs at 1 s. The wait after A is 2 + 1, giving B
    // at 4 s, and the wait after B is 0 + 1, giving C at 5 s.
    PlayUntil(start + 6);
    EXPECT_NEAR(TimeOf("A") - start, 1, kTolerance);
    EXPECT_NEAR(TimeOf("B") - TimeOf("A"), 3, kTolerance);
    EXPECT_NEAR(TimeOf("C") - TimeOf("B"), 1, kTolerance);
    EXPECT_TRUE(log.Contains("Started coroutine with id 0"));
    engine.DestroyImmediate(prototyper.Object());  // the timer's only owner: its routine stops with it
    EXPECT_TRUE(log.Contains("Stopped coroutine with id 0"));
  }
  runs.runs.clear();
  {
    // One block with delays 1 and 1 (its last action 2 s after the step), tick 0.5: the next
    // step comes 1.5 s later, while that last action is still pending.
    auto timer = TimerTrigger(0.5f);
    VisualPrototyper& prototyper = MakePrototyper(timer, 0);
    prototyper.actionBlocks = {Block("A", {1, 1}), Block("B")};
    Frames(1);
    PlayUntil(engine.GameTime() + 4);
    // The wait is the largest delay plus the tick, 1 + 0.5. Adding up the delays would give 2.5
    // and put B after A.2 instead of before it.
    EXPECT_NEAR(TimeOf("B") - TimeOf("A"), 1.5, kTolerance);
    EXPECT_NEAR(TimeOf("A.2") - TimeOf("A"), 2, kTolerance);
    EXPECT_LT(TimeOf("B"), TimeOf("A.2"));
    EXPECT_EQ(timer->trackRoutineId, 0) << "the first timer went with its prototyper and gave its id back";
  }
}

TEST_F(VisualPrototyperTest, OneKeyPressPlaysOneStep) {
  VisualPrototyper& prototyper = MakePrototyper(KeyTrigger(), 3);
  Frames(1);
  PressSpace();
  // Idle frames after the release show that one press does not go on firing.
  Frames(5);
  EXPECT_EQ(runs.Names(), (std::vector<std::string>{"P0"}));
  PressSpace();
  EXPECT_EQ(runs.Names(), (std::vector<std::string>{"P0", "P1"}));
  EXPECT_EQ(prototyper.triggerPressCount, 2);
}

TEST_F(VisualPrototyperTest, SwitchingFromKeyToTimerAfterTwoFiringsPlaysStepTwoAtTheTimersFirstFiring) {
  auto key = KeyTrigger();
  auto timer = TimerTrigger(1);
  VisualPrototyper& prototyper = MakePrototyper(key, 4);
  Frames(1);
  PressSpace();
  PressSpace();
  // The step count belongs to the prototyper and not to the trigger, so the timer carries on with
  // the third block, P2, instead of starting over.
  prototyper.SwitchTrigger(timer);
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "Trigger at Prototyper was switched from Key to Timer"), 1);
  const double switched = engine.GameTime();
  // Takes 0.1 s of game time, which falls within the timer's first wait of 1 s, so a step seen
  // here could only come from the key.
  PressSpace();
  EXPECT_EQ(runs.Names(), (std::vector<std::string>{"P0", "P1"})) << "the key trigger no longer fires";
  // Goes just past the first timer firing and ends long before the second, due a second later.
  PlayUntil(switched + 1.01);
  EXPECT_EQ(runs.Names(), (std::vector<std::string>{"P0", "P1", "P2"}));
  EXPECT_NEAR(TimeOf("P2") - switched, 1, kTolerance);
  EXPECT_EQ(prototyper.triggerPressCount, 3);
  EXPECT_FALSE(key->trackRoutine.IsRunning());
}

TEST_F(VisualPrototyperTest, SwitchingToTheTriggerInForceOrToNoneIsRefusedAndTrackingGoesOn) {
  auto key = KeyTrigger();
  VisualPrototyper& prototyper = MakePrototyper(key, 3);
  Frames(1);
  prototyper.SwitchTrigger(key);
  // The exact number of lines is checked first, so Lines()[0] exists and nothing else was logged.
  // Clearing the log below lets the refusal of null be counted the same way.
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Info);
  EXPECT_EQ(
      log.Lines()[0].text,
      "Attempted to set the same trigger. That is now allowed. Skipping...\nCurrent Trigger: Key, New Trigger: Key");
  log.Clear();
  prototyper.SwitchTrigger(nullptr);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
  EXPECT_EQ(prototyper.visualActionTrigger, key);
  // A press that still plays P0 shows that neither refusal ended the key trigger's tracking.
  PressSpace();
  EXPECT_EQ(runs.Names(), (std::vector<std::string>{"P0"}));
}

TEST_F(VisualPrototyperTest, TheKeyTriggerLastsAsLongAsThePassBudgetOfTheWholeRun) {
  // Ten passes of the budget go to another conditional routine first.
  int otherPasses = 0;
  engine::RoutineHandle other = D_Framework::MB_Utilities::ExecuteWhen([] { return true; }, [&] { ++otherPasses; });
  Frames(9);
  // Without this the routine, whose condition is always true, would go on using up passes during
  // the presses below.
  D_Framework::MB_Utilities::StopHostCoroutine(other);
  // Nine frames yield ten passes, one more than the frames ticked. The numbers further down depend
  // on exactly ten being used here.
  ASSERT_EQ(otherPasses, 10);

  VisualPrototyper& prototyper = MakePrototyper(KeyTrigger(), 0);
  Frames(1);
  // 70 presses are more than the 64 passes left. Frames in which the key trigger merely waits use
  // up none, or the 140 frames of these presses would exhaust the budget much earlier.
  for (int press = 0; press < 70; ++press) PressSpace();
  // Passes 11 to 74 of the run each end in a firing; pass 75 only logs "Emergency".
  EXPECT_EQ(prototyper.triggerPressCount, 64);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Emergency"), 1);
}

TEST_F(VisualPrototyperTest, AWiredSwitchDuringTheKeyTriggersOwnFiringDropsItSafely) {
  // The key trigger is owned by the prototyper alone: switching away inside its firing must
  // not end it while it is still raising.
  VisualPrototyper& prototyper = MakePrototyper(KeyTrigger(), 0);
  // The test and the listener below both keep the timer alive, unlike the key trigger, which
  // nothing but the prototyper holds.
  auto timer = TimerTrigger(1);
  VisualActionBlock switching;
  switching.actionBlock.push_back(runs.Action("switch", 0));
  prototyper.actionBlocks = {switching, Block("P1")};
  // The listener goes on the block's own event, where it stays (copies drop listeners).
  prototyper.actionBlocks[0].actionBlock[0].action.AddListener(
      [&prototyper, timer] { prototyper.SwitchTrigger(timer); });
  Frames(1);
  // The press makes the key trigger fire, the firing plays block 0, and its listener calls
  // SwitchTrigger, which replaces the key trigger while its own call is still on the stack.
  PressSpace();
  EXPECT_EQ(prototyper.visualActionTrigger, timer);
  // The timer fires once in this span, a second after the switch, and plays the second block. The
  // firing that caused the switch therefore counted as exactly one step.
  PlayUntil(engine.GameTime() + 1.5);
  EXPECT_EQ(runs.Names(), (std::vector<std::string>{"switch", "P1"}));
}

TEST(VisualPrototyperTeardown, TriggersOwnedOnlyByTheirPrototypersGoWithTheEngine) {
  testing_support::QuietCapture log;
  for (bool hostFirst : {true, false}) {
    engine::Engine engine;
    // The routine host's object before or after the prototypers': either ends first at teardown.
    if (hostFirst) D_Framework::MB_Utilities::Instance();
    for (const char* name : {"Timed", "Keyed"}) {
      VisualPrototyper& prototyper = engine.CreateObject(name).AddComponent<VisualPrototyper>();
      if (name[0] == 'T') {
        // The pointer lives only in this branch, so after it the prototyper is the sole owner, and
        // the trigger ends when the engine destroys that prototyper at the end of each pass of the
        // outer loop.
        auto timer = std::make_shared<VisualActionTimerTrigger>();
        timer->tickDuration = 0.1f;
        prototyper.visualActionTrigger = timer;
      } else {
        auto key = std::make_shared<VisualActionButtonTrigger>();
        key->triggerButtonCode = engine::Key::Space;
        prototyper.visualActionTrigger = key;
      }
    }
    for (int i = 0; i < 30; ++i) engine.Tick(kFrame);
    // The first of the 30 frames starts the tracking, and a tick of 0.1 s takes two frames, so the
    // 29 left hold 14 firings. They are counted although the prototyper has no blocks. It also
    // proves that the timer was running when teardown begins.
    EXPECT_EQ(engine.ActiveScene().Find("Timed")->GetComponent<VisualPrototyper>()->triggerPressCount, 14);
  }
}
