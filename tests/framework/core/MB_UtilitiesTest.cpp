/*
 * Checks the delayed, conditional and id-tracked routines of MB_Utilities and the cached waits of
 * Yield_Utilities. Routines take their first step inside the start call and go on only when a test
 * ticks the engine. The tests count on ids from 0 and an unspent pass budget, so that state has to
 * begin afresh with each new Engine.
 */
#include "framework/core/MB_Utilities.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/core/Yield_Utilities.h"
#include "platform/core/Engine.h"
#include "tests/support/TestLog.h"

using D_Framework::MB_Utilities;
using D_Framework::Yield_Utilities;
using engine::Engine;
using engine::LogLevel;
using engine::Routine;

namespace {

/// Counts its steps: one in the start call, one per frame after that.
Routine CountFrames(int& steps) {
  for (;;) {
    ++steps;
    co_await engine::WaitFrame{};
  }
}

Routine EndsAtOnce(int& steps) {
  ++steps;
  co_return;
}

class MB_UtilitiesTest : public ::testing::Test {
 protected:
  void Frames(int count, float delta = 0.02f) {
    for (int i = 0; i < count; ++i) engine.Tick(delta);
  }
  int StartTracked(int& steps) {
    // -99 is neither an id nor the -1 of a refused start, so an id left unwritten shows up.
    int id = -99;
    MB_Utilities::StartHostCoroutine(CountFrames(steps), id);
    return id;
  }

  // Declared before the engine, so it is built first and still exists while the engine shuts down.
  testing_support::QuietCapture log;
  Engine engine;
};

}  // namespace

TEST_F(MB_UtilitiesTest, ExecuteRunsTheActionOnceAfterTheDelayEvenIfTheRequesterIsGone) {
  struct Requester : engine::Component {
    ENGINE_COMPONENT(Requester)
    int* calls = nullptr;
    void Request() {
      // The action captures this copy of the pointer, not the requester, because the component is
      // gone by the time the action runs; the counter lives on in the test body.
      int* target = calls;
      MB_Utilities::Execute(2.0f, [target] { ++*target; });
    }
  };
  int calls = 0;
  engine::SceneObject& requesterObject = engine.CreateObject("Requester");
  Requester& requester = requesterObject.AddComponent<Requester>();
  requester.calls = &calls;
  requester.Request();
  engine.Destroy(requesterObject);
  Frames(19, 0.1f);  // 1.9 s
  EXPECT_EQ(calls, 0);
  Frames(1, 0.1f);  // 2.0 s
  EXPECT_EQ(calls, 1);
  Frames(30, 0.1f);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(engine.ActiveScene().Find("Requester"), nullptr);
}

TEST_F(MB_UtilitiesTest, StoppingAnExecuteCancelsIt) {
  int calls = 0;
  engine::RoutineHandle handle = MB_Utilities::Execute(0.5f, [&] { ++calls; });
  MB_Utilities::StopHostCoroutine(handle);
  Frames(50);
  EXPECT_EQ(calls, 0);
}

TEST_F(MB_UtilitiesTest, IdsAreTheLowestFreeAndTheStartAndStopAreLogged) {
  int steps[4] = {};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(StartTracked(steps[i]), i);
  MB_Utilities::StopHostCoroutine(2);
  EXPECT_EQ(log.Count(LogLevel::Info, "Stopped coroutine with id 2"), 1);
  Frames(1);
  EXPECT_EQ(steps[2], 1) << "the stopped routine took no further step";
  EXPECT_EQ(steps[3], 2);

  log.Clear();
  int reused = 0;
  EXPECT_EQ(StartTracked(reused), 2) << "0, 1 and 3 are taken";
  EXPECT_EQ(reused, 1) << "its first step ran in the start call";
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].level, LogLevel::Info);
  EXPECT_EQ(log.Lines()[0].text, "Started coroutine with id 2");
}

// The stop call frees an id, the end of the routine does not. EndsAtOnce is over before its start
// returns, yet the next start gets 1; only after id 0 is stopped is 0 given out again.
TEST_F(MB_UtilitiesTest, AnIdStaysTakenAfterItsRoutineEndedByItself) {
  int steps = 0;
  int first = -99;
  MB_Utilities::StartHostCoroutine(EndsAtOnce(steps), first);
  ASSERT_EQ(first, 0);
  EXPECT_EQ(StartTracked(steps), 1);
  MB_Utilities::StopHostCoroutine(0);
  EXPECT_EQ(log.Count("Stopped coroutine with id 0"), 1);
  EXPECT_EQ(StartTracked(steps), 0);
}

TEST_F(MB_UtilitiesTest, WhenAllIdsAreTakenTheStartGivesMinusOneAndRunsNothing) {
  int steps = 0;
  for (int i = 0; i < MB_Utilities::MAX_ROUTINE_COUNT; ++i) ASSERT_EQ(StartTracked(steps), i);
  log.Clear();
  // The routine object is made before the start refuses it; the count stays 0 because its body is
  // never entered.
  int refusedSteps = 0;
  EXPECT_EQ(StartTracked(refusedSteps), -1);
  EXPECT_EQ(refusedSteps, 0);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(MB_UtilitiesTest, StoppingAnIdThatIsNotTakenDoesNothingAndLogsNothing) {
  int steps = 0;
  ASSERT_EQ(StartTracked(steps), 0);
  log.Clear();
  // Only id 0 is taken here. -1 is what a refused start hands back, so passing that result on to
  // the stop has no effect.
  for (int id : {1, 999, -1, 1000}) MB_Utilities::StopHostCoroutine(id);
  EXPECT_TRUE(log.Lines().empty());
  Frames(1);
  EXPECT_EQ(steps, 2) << "the routine under id 0 runs on";
}

TEST_F(MB_UtilitiesTest, ARoutineStartingAnotherTrackedRoutineInItsFirstStepGetsADifferentId) {
  int innerSteps = 0;
  int innerId = -99;
  // The closure is a named local because a coroutine lambda reads its captures from the closure,
  // which must outlive the routine. Id 0 has to be reserved before the first step runs, or the
  // inner start would find it free too.
  auto outer = [&]() -> Routine {
    MB_Utilities::StartHostCoroutine(CountFrames(innerSteps), innerId);
    co_await engine::WaitFrame{};
  };
  int outerId = -99;
  MB_Utilities::StartHostCoroutine(outer(), outerId);
  EXPECT_EQ(outerId, 0);
  EXPECT_EQ(innerId, 1);
  MB_Utilities::StopHostCoroutine(1);
  Frames(1);
  EXPECT_EQ(innerSteps, 1) << "id 1 stopped the inner routine, not the outer one";
}

TEST_F(MB_UtilitiesTest, ConditionalPassesShareTheHostsBudgetOf74) {
  // A condition true only once: the pass runs the action, and the next pass waits on it.
  bool ready = false;
  int firstActions = 0;
  // The budget is counted over the host, not per call. Pass 1 runs the action and pass 2 waits on
  // the condition, false again by then, until it is stopped; 74 - 2 = 72 passes remain.
  engine::RoutineHandle first =
      MB_Utilities::ExecuteWhen([&] { return std::exchange(ready, false); }, [&] { ++firstActions; });
  Frames(5);
  EXPECT_EQ(firstActions, 0) << "re-checks of a false condition cost no pass";
  ready = true;
  Frames(3);
  EXPECT_EQ(firstActions, 1);
  MB_Utilities::StopHostCoroutine(first);  // two passes spent

  int secondActions = 0;
  MB_Utilities::ExecuteWhen([] { return true; }, [&] { ++secondActions; });
  EXPECT_EQ(secondActions, 1) << "the first pass runs inside the call";
  Frames(100);
  EXPECT_EQ(secondActions, 72) << "passes 3 to 74";
  EXPECT_EQ(log.Count(LogLevel::Error, "Emergency"), 1);

  int lateActions = 0;
  MB_Utilities::ExecuteWhen([] { return true; }, [&] { ++lateActions; });
  Frames(3);
  EXPECT_EQ(lateActions, 0);
  EXPECT_EQ(log.Count(LogLevel::Error, "Emergency"), 2);
}

TEST_F(MB_UtilitiesTest, AConditionalActionRunsOncePerFrameAtMost) {
  int actions = 0;
  MB_Utilities::ExecuteWhen([] { return true; }, [&] { ++actions; });
  // A condition that stays true must not loop within a frame: 1 run in the call plus 10 frames
  // gives 11.
  Frames(10);
  EXPECT_EQ(actions, 11) << "once in the call, then once per frame after the end-of-frame wait";
}

TEST(Yield_Utilities, WaitsAreCachedPerExactDuration) {
  EXPECT_EQ(&Yield_Utilities::Get(0.8f), &Yield_Utilities::Get(0.8f));
  EXPECT_NE(&Yield_Utilities::Get(0.8f), &Yield_Utilities::Get(0.1f));
  // The neighbouring float gets its own wait: durations are matched without rounding or tolerance.
  EXPECT_NE(&Yield_Utilities::Get(0.8f), &Yield_Utilities::Get(std::nextafter(0.8f, 1.0f)));
  EXPECT_EQ(Yield_Utilities::Get(0.1f).Seconds(), 0.1f);
  EXPECT_EQ(&Yield_Utilities::EndOfFrame(), &Yield_Utilities::EndOfFrame());
  EXPECT_EQ(&Yield_Utilities::PhysicsStep(), &Yield_Utilities::PhysicsStep());
}

TEST(Yield_Utilities, ADurationThatIsNotANumberIsRefusedWithAnErrorLine) {
  testing_support::QuietCapture log;
  // NaN is unequal even to itself, which makes it useless as a lookup key; the call falls back to
  // the shared wait of 0 s.
  const engine::WaitForSeconds& wait = Yield_Utilities::Get(std::nanf(""));
  EXPECT_EQ(&wait, &Yield_Utilities::Get(0.0f));
  EXPECT_EQ(log.CountPrefix("Yield_Utilities.Get:"), 1);
}

TEST(Yield_Utilities, ACachedWaitServesARoutine) {
  testing_support::QuietCapture log;
  Engine engine;
  int woke = 0;
  auto waiter = [&]() -> Routine {
    co_await Yield_Utilities::Get(0.1f);
    ++woke;
    co_await Yield_Utilities::EndOfFrame();
    ++woke;
  };
  MB_Utilities::StartHostCoroutine(waiter());
  engine.Tick(0.05f);
  EXPECT_EQ(woke, 0);
  // 0.05 + 0.05 s completes the wait, and the end-of-frame wait after it is served within the same
  // tick, so the count goes from 0 to 2.
  engine.Tick(0.05f);
  EXPECT_EQ(woke, 2);
}
