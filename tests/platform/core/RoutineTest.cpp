/*
 * Starts coroutines on a Host component, advances the engine by fixed ticks and checks when each
 * wait resumes and what ends a routine early. Trace records the frame number of each step, and
 * PhaseProbe shares a log with a routine to show where inside a frame it resumes. The stop tests
 * count destroyed coroutine frames through guard objects, because a routine stopped while waiting
 * runs no further statement that could report it.
 */
#include "platform/core/Engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TestLog.h"

using namespace engine;

namespace {

class Host : public Component {
  ENGINE_COMPONENT(Host)
};

// Notes the frame number at which each step of a routine runs.
struct Trace {
  std::vector<std::pair<std::string, int64_t>> steps;
  void Note(const std::string& what) { steps.push_back({what, Engine::Current().FrameCount()}); }
  // Returns the frame of the first entry of that name, or -1 if the step has not run, which the
  // test uses for "not yet".
  int64_t FrameOf(const std::string& what) const {
    for (auto& s : steps)
      if (s.first == what) return s.second;
    return -1;
  }
};

Routine Child(Trace& t) {
  t.Note("child.start");
  co_await WaitFrame{};
  t.Note("child.end");
}

Routine AllWaits(Trace& t) {
  t.Note("start");
  co_await WaitFrame{};
  t.Note("frame");
  co_await WaitForSeconds(0.1f);
  t.Note("seconds");
  co_await WaitEndOfFrame{};
  t.Note("endOfFrame");
  co_await WaitPhysicsStep{};
  t.Note("physics");
  co_await Child(t);
  t.Note("afterChild");
}

// Notes, from its hooks, where in the frame a routine resumed.
class PhaseProbe : public Component {
  ENGINE_COMPONENT(PhaseProbe)
  std::vector<std::string>* log = nullptr;
  void OnFrame() override { log->push_back("OnFrame"); }
  void OnLateFrame() override { log->push_back("OnLateFrame"); }
  void OnPhysicsStep() override { log->push_back("OnPhysicsStep"); }
};

// Waits in an order that crosses a frame border: the physics step comes early in a frame, so a
// wait for it begun at the end of a frame resumes in the next.
Routine NoteEach(std::vector<std::string>& log) {
  co_await WaitFrame{};
  log.push_back("frame");
  co_await WaitEndOfFrame{};
  log.push_back("endOfFrame");
  co_await WaitPhysicsStep{};
  log.push_back("physicsStep");
}

class RoutineTest : public ::testing::Test {
 protected:
  Engine engine;
  SceneObject& object = engine.CreateObject("Host");
  Host& host = object.AddComponent<Host>();
};

}  // namespace

TEST_F(RoutineTest, EveryWaitResumesAtItsStep) {
  Trace t;
  RoutineHandle h = host.StartRoutine(AllWaits(t));
  // No Tick has run yet, so the frame count is still 0.
  EXPECT_EQ(t.FrameOf("start"), 0) << "the first step runs inside the start call";
  EXPECT_TRUE(h.IsRunning());
  engine.Tick(0.05f);  // frame 1, t = 0.05
  EXPECT_EQ(t.FrameOf("frame"), 1);
  engine.Tick(0.05f);  // frame 2, t = 0.10: 0.1 s after frame 1's wait began at 0.05 -> not yet
  EXPECT_EQ(t.FrameOf("seconds"), -1);
  engine.Tick(0.05f);  // frame 3, t = 0.15
  EXPECT_EQ(t.FrameOf("seconds"), 3);
  EXPECT_EQ(t.FrameOf("endOfFrame"), 3) << "end of the same frame";
  engine.Tick(0.05f);  // frame 4 runs two physics steps
  EXPECT_EQ(t.FrameOf("physics"), 4);
  EXPECT_EQ(t.FrameOf("child.start"), 4) << "a nested routine starts at once";
  engine.Tick(0.05f);
  EXPECT_EQ(t.FrameOf("child.end"), 5);
  EXPECT_EQ(t.FrameOf("afterChild"), 5) << "the parent resumes when the nested one ends";
  EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineTest, ResumePointsWithinTheFrame) {
  std::vector<std::string> log;
  object.AddComponent<PhaseProbe>().log = &log;
  host.StartRoutine(NoteEach(log));
  engine.Tick(0.02f);
  // The routine resumes after the OnFrame hooks but before OnLateFrame, and WaitEndOfFrame ends
  // after both.
  EXPECT_EQ(log, (std::vector<std::string>{"OnPhysicsStep", "OnFrame", "frame", "OnLateFrame", "endOfFrame"}));
  log.clear();
  engine.Tick(0.02f);
  EXPECT_EQ(log, (std::vector<std::string>{"OnPhysicsStep", "physicsStep", "OnFrame", "OnLateFrame"}));
}

namespace {
Routine WaitForever(int& ended) {
  // The destructor runs when the coroutine frame is destroyed, whether or not the body got to its
  // end, so `ended` counts destroyed frames.
  struct Guard {
    int& n;
    ~Guard() { ++n; }
  } guard{ended};
  for (;;) co_await WaitForSeconds(1.0f);
}
Routine Outer(int& ended) {
  struct Guard {
    int& n;
    ~Guard() { ++n; }
  } guard{ended};
  co_await WaitForever(ended);
}
}  // namespace

TEST_F(RoutineTest, StoppingEndsNestedRoutinesWhereTheyWait) {
  int ended = 0;
  RoutineHandle h = host.StartRoutine(Outer(ended));
  engine.Tick(0.5f);
  host.StopRoutine(h);
  EXPECT_EQ(ended, 2) << "both frames destroyed";
  EXPECT_FALSE(h.IsRunning());
  host.StopRoutine(h);  // stopping an ended routine does nothing
  EXPECT_EQ(ended, 2);
}

TEST_F(RoutineTest, StopAllAndDeactivationStopRoutinesButDisablingDoesNot) {
  int ended = 0;
  RoutineHandle a = host.StartRoutine(WaitForever(ended));
  RoutineHandle b = host.StartRoutine(Outer(ended));
  host.StopAllRoutines();
  // One frame for a, plus two for b: Outer and the WaitForever nested in it.
  EXPECT_EQ(ended, 3);

  RoutineHandle c = host.StartRoutine(WaitForever(ended));
  host.SetEnabled(false);
  EXPECT_TRUE(c.IsRunning()) << "disabling the component alone keeps its routines";
  object.SetActive(false);
  EXPECT_FALSE(c.IsRunning());
  EXPECT_EQ(ended, 4);
  (void)a;
  (void)b;
}

TEST_F(RoutineTest, DestroyingTheHostStopsItsRoutines) {
  int ended = 0;
  RoutineHandle h = host.StartRoutine(Outer(ended));
  // Destruction waits for the end of the frame, so the Tick is needed before the routines are
  // gone.
  engine.Destroy(object);
  engine.Tick(0.02f);
  EXPECT_FALSE(h.IsRunning());
  EXPECT_EQ(ended, 2);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefused) {
  testing_support::QuietCapture log;
  object.SetActive(false);
  int ended = 0;
  RoutineHandle h = host.StartRoutine(WaitForever(ended));
  EXPECT_TRUE(h.IsEmpty());
  // The guard is set up in the first step, so a body that had started and been dropped would have
  // raised the count to 1.
  EXPECT_EQ(ended, 0) << "the refused routine never ran a step";
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
}

namespace {
Routine StopsItself(Host& host, RoutineHandle& self, int& stepsAfterStop) {
  // The first step runs inside StartRoutine, before the caller has assigned the handle to `self`.
  // Without this wait StopRoutine would get an empty handle.
  co_await WaitFrame{};
  host.StopRoutine(self);
  ++stepsAfterStop;  // the current step finishes; the routine ends at its next wait
  co_await WaitFrame{};
  ++stepsAfterStop;
}
}  // namespace

TEST_F(RoutineTest, ARoutineThatStopsItselfEndsAtItsNextWait) {
  int steps = 0;
  RoutineHandle self;
  self = host.StartRoutine(StopsItself(host, self, steps));
  engine.Tick(0.02f);
  engine.Tick(0.02f);
  EXPECT_EQ(steps, 1);
  EXPECT_FALSE(self.IsRunning());
}

TEST_F(RoutineTest, OneWaitObjectServesManyRoutines) {
  // Static, so the lambda can use it without a capture; the counter goes in as a parameter and
  // lives in the coroutine's caller.
  static const WaitForSeconds shared(0.1f);
  int done = 0;
  auto waiter = [](int& n) -> Routine {
    co_await shared;
    ++n;
  };
  for (int i = 0; i < 3; ++i) host.StartRoutine(waiter(done));
  // Four ticks make 0.08 s, short of the 0.1 s asked for; the fifth completes it.
  for (int i = 0; i < 4; ++i) engine.Tick(0.02f);
  EXPECT_EQ(done, 0);
  engine.Tick(0.02f);
  EXPECT_EQ(done, 3) << "0.02 x 5 reaches 0.1 despite float rounding";
}
