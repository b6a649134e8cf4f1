/*
 * Runs the tween system inside a real engine and moves time only by ticking it. Tweens read and
 * write plain variables or transforms through getters and setters, while callbacks append to an
 * event list, so a test can check both the values and the exact order of completion and kill.
 * Single tweens come first, then sequences and loops, destroyed targets, callbacks that change
 * tweens in the middle of an update, and finally slot reuse and refused set-up. Many setters
 * capture locals by reference, so those locals have to stay in scope while the engine ticks.
 */
#include "platform/tween/TweenSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/tween/TransformTweens.h"
#include "tests/support/TestLog.h"

using namespace engine;

namespace {

using Events = std::vector<std::string>;

// Frames of a quarter second keep every expected value exact in binary.
constexpr float kFrame = 0.25f;

// Each test gets its own engine, and with it an empty tween system, a value of 0 and no recorded
// events.
class TweenTest : public ::testing::Test {
 protected:
  void Frames(int count, float delta = kFrame) {
    for (int i = 0; i < count; ++i) engine.Tick(delta);
  }
  // A float tween of `value` that records its callbacks into `events` under `name`.
  Tween FloatTween(float end, float duration, const std::string& name = "t") {
    // The name is captured by value because the callbacks run long after this call has returned.
    // Setting OnComplete again on the returned tween replaces the recorder, so such a test logs
    // completion itself or sees none.
    return tweens.To([this] { return value; }, [this](float v) { value = v; }, end, duration)
        .SetEase(Ease::Linear)
        .OnComplete([this, name] { events.push_back(name + ".complete"); })
        .OnKill([this, name] { events.push_back(name + ".kill"); });
  }

  Engine engine;
  // Must stay below engine: members initialise in declaration order, and this refers to a system
  // that engine owns.
  TweenSystem& tweens = engine.System<TweenSystem>();
  float value = 0;
  Events events;
};

}  // namespace

// From 6 to 10 in four frames gives 7, 8, 9, 10. Had the start been read at creation, the first
// frame would show 4.
TEST_F(TweenTest, ReadsItsStartWhenItStartsAndLandsExactlyOnItsEnd) {
  value = 2;
  Tween tween = FloatTween(10, 1);
  value = 6;  // set after making, before the first update: this is where it starts
  Frames(1);
  EXPECT_FLOAT_EQ(value, 7);
  Frames(2);
  EXPECT_FLOAT_EQ(value, 9);
  EXPECT_TRUE(events.empty());
  Frames(1);
  EXPECT_EQ(value, 10.0f);
  EXPECT_EQ(events, (Events{"t.complete", "t.kill"}));
  EXPECT_FALSE(tweens.IsAlive(tween));
  // One more frame shows that an ended tween does not call back again.
  Frames(1);
  EXPECT_EQ(events.size(), 2u);
}

// From(2) overrides the getter, which would return 0: 2 + 0.75 * (4 - 2) = 3.5, against 3 without
// it.
TEST_F(TweenTest, DefaultEaseIsOutQuadAndFromFixesTheStart) {
  tweens.To([this] { return value; }, [this](float v) { value = v; }, 4.0f, 1.0f).From(2.0f);
  Frames(2);  // half way: out-quad gives 0.75 of the change
  EXPECT_FLOAT_EQ(value, 3.5f);
}

// A quarter of the way, (0, 10) to (4, 6) gives (1, 9), so rising and falling components move
// independently.
TEST_F(TweenTest, VectorTweensMoveEveryComponent) {
  Vector2 v2{0, 10};
  Vector3 v3{1, 1, 1};
  tweens.To([&] { return v2; }, [&](const Vector2& v) { v2 = v; }, Vector2(4, 6), 1.0f).SetEase(Ease::Linear);
  tweens.To([&] { return v3; }, [&](const Vector3& v) { v3 = v; }, Vector3(3, -1, 5), 1.0f).SetEase(Ease::Linear);
  Frames(1);
  EXPECT_EQ(v2, Vector2(1, 9));
  EXPECT_EQ(v3, Vector3(1.5f, 0.5f, 2));
  Frames(3);
  EXPECT_EQ(v2, Vector2(4, 6));
  EXPECT_EQ(v3, Vector3(3, -1, 5));
}

TEST_F(TweenTest, TransformHelpersMoveTurnTheShortWayAndScale) {
  Transform& t = engine.CreateObject("Thing").GetTransform();
  t.SetEulerAngles({0, 350, 0});
  TweenPosition(t, {4, 0, -8}, 1).SetEase(Ease::Linear);
  TweenRotation(t, Vector3(0, 10, 0), 1).SetEase(Ease::Linear);
  TweenUniformScale(t, 3, 1).SetEase(Ease::Linear);
  Frames(2);
  EXPECT_TRUE(ApproximatelyEqual(t.Position(), Vector3(2, 0, -4)));
  // Half way from 350 to 10 the short way is 0, not 180.
  float yaw = t.EulerAngles().y;
  // A yaw close to 0 may read back as slightly under 360, so the upper half turn is folded to
  // negative values before comparing.
  EXPECT_NEAR(yaw > 180 ? yaw - 360 : yaw, 0.0f, 1e-3f);
  EXPECT_TRUE(ApproximatelyEqual(t.LocalScale(), Vector3(2, 2, 2)));
  Frames(2);
  EXPECT_NEAR(t.EulerAngles().y, 10.0f, 1e-3f);
  EXPECT_EQ(t.LocalScale(), Vector3(3, 3, 3));
}

TEST_F(TweenTest, PathTweenWalksThePathAtConstantSpeedAndEndsOnTheLastPoint) {
  Transform& t = engine.CreateObject("Ball").GetTransform();
  const std::vector<Vector3> points = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};
  TweenPathPosition(t, points, 1, 100).SetEase(Ease::Linear);
  // Built from the same points and the same 100 as the tween, so the expected position at a
  // quarter of the length comes from an equal path.
  CatmullRomPath path(points, 100);
  Frames(1);
  EXPECT_TRUE(ApproximatelyEqual(t.Position(), path.PointAtFraction(0.25f)));
  Frames(1);
  EXPECT_NEAR(t.Position().x, 1, 1e-5f);  // the arc is symmetric: half its length is its top
  Frames(2);
  EXPECT_EQ(t.Position(), points.back());
}

// A refusal hands back an empty handle and leaves no live tween, so the caller can detect it
// without reading the log.
TEST_F(TweenTest, PathTweenRefusesBadPointsWithAnError) {
  testing_support::QuietCapture log;
  const std::vector<Vector3> one = {{1, 2, 3}};
  Tween refused = tweens.AlongPath([](const Vector3&) {}, one, 1);
  EXPECT_TRUE(refused.Handle().IsEmpty());
  EXPECT_EQ(tweens.LiveCount(), 0);
  EXPECT_TRUE(log.Contains("Tweens: path tween refused"));
}

TEST_F(TweenTest, MadeDuringAFrameItCountsFromThatFrame) {
  // Made in a frame hook: it ends when game time reaches its start plus its duration.
  struct Starter : Component {
    ENGINE_COMPONENT(Starter)
    TweenHandle made;
    // Negative means not ended yet; the check after 49 more frames relies on it.
    double endedAt = -1;
    void OnFrame() override {
      // Without this guard every frame would start another tween and overwrite the handle.
      if (!made.IsEmpty()) return;
      made = TweenSystem::Current().To([] { return 0.0f; }, [](float) {}, 1.0f, 1.0f).OnComplete([this] {
        endedAt = Engine::Current().GameTime();
      });
    }
  };
  engine.Tick(0.02f);
  Starter& starter = engine.CreateObject("Starter").AddComponent<Starter>();
  Frames(1, 0.02f);
  double madeAt = engine.GameTime();
  // The duration of 1 s is 50 frames of 0.02 s. If the frame that made the tween also advanced it,
  // it would already end within these 49.
  Frames(49, 0.02f);
  EXPECT_LT(starter.endedAt, 0) << "ended a frame early";
  Frames(1, 0.02f);
  EXPECT_NEAR(starter.endedAt - madeAt, 1.0, 1e-6);
}

// One frame of four takes the value to 8 * 0.25 = 2, and it stays there. Killing again, or killing
// an empty handle, does nothing.
TEST_F(TweenTest, KillRunsTheKillCallbackAtOnceAndOnlyOnce) {
  Tween tween = FloatTween(8, 1);
  Frames(1);
  tweens.Kill(tween);
  EXPECT_EQ(events, (Events{"t.kill"}));
  EXPECT_EQ(value, 2.0f) << "a killed tween stays where it was";
  tweens.Kill(tween);
  tweens.Kill(TweenHandle());
  Frames(4);
  EXPECT_EQ(events, (Events{"t.kill"}));
  EXPECT_EQ(value, 2.0f);
}

// The first tween is killed before the second is made, which frees its slot for reuse. Kill and
// Complete through the old handle must then leave the second one running and log nothing more.
TEST_F(TweenTest, AStaleHandleDoesNotReachATweenThatReusedItsSlot) {
  Tween first = FloatTween(8, 1, "first");
  tweens.Kill(first);
  Tween second = FloatTween(8, 1, "second");
  EXPECT_FALSE(tweens.IsAlive(first));
  tweens.Kill(first);
  tweens.Complete(first);
  EXPECT_TRUE(tweens.IsAlive(second));
  EXPECT_EQ(events, (Events{"first.kill"}));
}

// Everything happens inside the Complete call: the value goes from 2 to 8 and both callbacks run
// without another tick.
TEST_F(TweenTest, CompleteJumpsToTheEndThenRunsCompletionAndKill) {
  Tween tween = FloatTween(8, 1);
  Frames(1);
  tweens.Complete(tween);
  EXPECT_EQ(value, 8.0f);
  EXPECT_EQ(events, (Events{"t.complete", "t.kill"}));
  EXPECT_FALSE(tweens.IsAlive(tween));
}

TEST_F(TweenTest, SequenceAppendsJoinsAndHolds) {
  // Grow to 2 over 0.5 s, hold 0.75 s, shrink to 1 over 0.5 s; an offset joins the shrink.
  float scale = 1, offset = 0;
  // Each part reads its start when its turn comes, not when it is appended. The shrink therefore
  // begins at 2; reading at set-up would give 1 and leave nothing to shrink.
  auto scaleTo = [&](float end, float duration) {
    return tweens.To([&] { return scale; }, [&](float v) { scale = v; }, end, duration).SetEase(Ease::Linear);
  };
  TweenSequence seq = tweens.Sequence();
  seq.Append(scaleTo(2, 0.5f)).AppendInterval(0.75f).Append(scaleTo(1, 0.5f));
  // Join takes the start time of the part appended last, 1.25 s. Lasting 1 s, it outlives the
  // shrink and moves the sequence's end from 1.75 s to 2.25 s, which is frame 9.
  seq.Join(tweens.To([&] { return offset; }, [&](float v) { offset = v; }, 4.0f, 1.0f).SetEase(Ease::Linear));
  seq.OnComplete([&] { events.push_back("seq.complete"); });
  const struct {
    int frames;  // of 0.25 s, cumulative
    float scale, offset;
  } checks[] = {{1, 1.5f, 0}, {2, 2, 0}, {5, 2, 0}, {6, 1.5f, 1}, {7, 1, 2}, {9, 1, 4}};
  int done = 0;
  for (const auto& c : checks) {
    // Frame counts in the table are totals, so only the difference from the previous row is
    // ticked.
    Frames(c.frames - done);
    done = c.frames;
    EXPECT_FLOAT_EQ(scale, c.scale) << "after " << c.frames << " frames";
    EXPECT_FLOAT_EQ(offset, c.offset) << "after " << c.frames << " frames";
    EXPECT_EQ(events.empty(), c.frames < 9) << "after " << c.frames << " frames";
  }
  EXPECT_EQ(events, (Events{"seq.complete"}));
}

TEST_F(TweenTest, JoinedPartsStartTogetherAndTheSequenceEndsWithTheLongest) {
  float a = 0, b = 0;
  TweenSequence seq = tweens.Sequence();
  seq.Append(tweens.To([&] { return a; }, [&](float v) { a = v; }, 1.0f, 1.0f).SetEase(Ease::Linear));
  seq.Join(tweens.To([&] { return b; }, [&](float v) { b = v; }, 1.0f, 0.5f).SetEase(Ease::Linear));
  seq.OnComplete([&] { events.push_back("done"); });
  Frames(1);
  EXPECT_FLOAT_EQ(a, 0.25f);
  EXPECT_FLOAT_EQ(b, 0.5f);
  // At 0.75 s the shorter part has been finished for a quarter second, yet the sequence must not
  // report completion before 1 s.
  Frames(2);
  EXPECT_EQ(b, 1.0f);
  EXPECT_TRUE(events.empty());
  Frames(1);
  EXPECT_EQ(events, (Events{"done"}));
}

// With the interval taken as 0, the second part runs from 0.5 s to 1 s, so it is half done after
// three frames and the sequence is over after four.
TEST_F(TweenTest, NegativeIntervalCountsAsZero) {
  float a = 0, b = 0;
  TweenSequence seq = tweens.Sequence();
  seq.Append(tweens.To([&] { return a; }, [&](float v) { a = v; }, 1.0f, 0.5f).SetEase(Ease::Linear));
  seq.AppendInterval(-2);
  seq.Append(tweens.To([&] { return b; }, [&](float v) { b = v; }, 1.0f, 0.5f).SetEase(Ease::Linear));
  Frames(3);
  EXPECT_EQ(a, 1.0f);
  EXPECT_FLOAT_EQ(b, 0.5f);
  Frames(1);
  EXPECT_FALSE(tweens.IsAlive(seq));
}

TEST_F(TweenTest, LoopsRestartOrGoBackAndForth) {
  struct Case {
    LoopType type;
    // The end of a pass that is not the last already shows the next pass: Restart reads 0 at 1 s,
    // and only the final frame lands on 4. Yoyo reads 4 there, since its second pass begins at the
    // top.
    float expected[8];  // value after each 0.25 s frame; 1 s passes from 0 to 4, 2 loops
  };
  const Case cases[] = {
      {LoopType::Restart, {1, 2, 3, 0, 1, 2, 3, 4}},
      {LoopType::Yoyo, {1, 2, 3, 4, 3, 2, 1, 0}},
  };
  for (const Case& c : cases) {
    // Needed for the second case: the Restart run leaves 4 behind, and the next tween would read
    // that as its start.
    value = 0;
    events.clear();
    FloatTween(4, 1).SetLoops(2, c.type);
    for (int frame = 0; frame < 8; ++frame) {
      Frames(1);
      EXPECT_FLOAT_EQ(value, c.expected[frame])
          << "frame " << frame << (c.type == LoopType::Yoyo ? " yoyo" : " restart");
    }
    // Completion is reported once for the whole tween, not once per loop.
    EXPECT_EQ(events, (Events{"t.complete", "t.kill"}));
  }
}

TEST_F(TweenTest, EndlessBackAndForthNeverEndsAndCompletesAtItsPassEnd) {
  Tween tween = FloatTween(4, 1).SetLoops(kEndlessLoops, LoopType::Yoyo);
  // These 4006 frames last 1001.5 s. Counting passes from 0, the one under way is number 1001, and
  // odd passes run backward, so the value is 2 and falling.
  Frames(4 * 1001 + 2);  // 1000.5 passes: the middle of a backward pass
  EXPECT_TRUE(tweens.IsAlive(tween));
  EXPECT_FLOAT_EQ(value, 2);
  Frames(1);
  EXPECT_FLOAT_EQ(value, 1);
  tweens.Complete(tween);  // the backward pass ends at the start value
  EXPECT_EQ(value, 0.0f);
  EXPECT_EQ(events, (Events{"t.complete", "t.kill"}));
}

TEST_F(TweenTest, EndlessYoyoSequencePlaysEverySecondPassBackwards) {
  // The wobble of a target popup: +5, -5, +5 degrees, 0.1 s each, back and forth forever.
  float angle = 0;
  // Each turn starts where the one before it ended, so the forward pass runs 0 to 5, 5 to -5, then
  // -5 to 5 in 0.3 s. A backward pass has to retrace those same starts.
  auto turn = [&](float end) {
    return tweens.To([&] { return angle; }, [&](float v) { angle = v; }, end, 0.1f).SetEase(Ease::Linear);
  };
  TweenSequence wobble = tweens.Sequence();
  wobble.Append(turn(5)).Append(turn(-5)).Append(turn(5)).SetLoops(kEndlessLoops, LoopType::Yoyo);
  const struct {
    float delta;
    float angle;
  } steps[] = {
      {0.05f, 2.5f},   // 0.05: first turn, half way
      {0.1f, 0},       // 0.15: second turn, half way
      {0.1f, 0},       // 0.25: third turn, half way
      {0.05f, 5},      // 0.30: end of the forward pass
      {0.025f, 2.5f},  // 0.325: backward, shows 0.275: third turn at 3/4
      {0.05f, -2.5f},  // 0.375: shows 0.225: third turn at 1/4
      {0.05f, -2.5f},  // 0.425: shows 0.175: second turn at 3/4
      {0.125f, 2.5f},  // 0.55: shows 0.05: first turn half way
      {0.05f, 0},      // 0.60: back at the start
      {0.05f, 2.5f},   // 0.65: forward again
      {0.05f, 5},      // 0.70
  };
  double time = 0;
  for (const auto& s : steps) {
    engine.Tick(s.delta);
    time += s.delta;
    // Steps such as 0.05 are not exact in binary, so time may land just beside a turning point.
    // Both sides of it give nearly the same angle, which the tolerance absorbs.
    EXPECT_NEAR(angle, s.angle, 1e-4f) << "at " << time;
  }
  EXPECT_TRUE(tweens.IsAlive(wobble));
  tweens.Kill(wobble);
  EXPECT_FALSE(tweens.IsAlive(wobble));
}

// Two passes of 1 s fill the eight frames. Parts complete in both passes but are killed only once,
// after the sequence completes and before its own kill callback.
TEST_F(TweenTest, PartsReportTheirEndEachForwardPassAndDieWithTheirSequence) {
  TweenSequence seq = tweens.Sequence();
  seq.Append(FloatTween(1, 0.5f, "a")).Append(FloatTween(2, 0.5f, "b")).SetLoops(2, LoopType::Restart);
  seq.OnComplete([&] { events.push_back("seq.complete"); }).OnKill([&] { events.push_back("seq.kill"); });
  Frames(8);
  EXPECT_EQ(events, (Events{"a.complete", "b.complete", "a.complete", "b.complete", "seq.complete", "a.kill", "b.kill",
                            "seq.kill"}));
}

TEST_F(TweenTest, ZeroLengthPartsPlayAgainOnEveryRestart) {
  float flag = 0;
  TweenSequence seq = tweens.Sequence();
  seq.Append(tweens.To([&] { return flag; }, [&](float v) { flag = v; }, 1.0f, 0.0f).From(0.0f));
  seq.Append(FloatTween(1, 0.5f));
  seq.SetLoops(3, LoopType::Restart);
  int setOnEntry = 0;
  for (int frame = 0; frame < 6; ++frame) {
    // Cleared before each tick, so reading 1 afterwards proves that the zero-length part ran in
    // that very frame. Passes last two frames, so six frames hold three of them.
    flag = 0;
    Frames(1);
    if (flag == 1.0f) ++setOnEntry;
  }
  EXPECT_EQ(setOnEntry, 3) << "once at the start of each pass";
}

// A zero duration does not finish inside the call that makes the tween; callbacks set right after
// making it are still in time.
TEST_F(TweenTest, ZeroDurationTweenEndsAtItsFirstUpdate) {
  FloatTween(5, 0);
  EXPECT_TRUE(events.empty());
  Frames(1);
  EXPECT_EQ(value, 5.0f);
  EXPECT_EQ(events, (Events{"t.complete", "t.kill"}));
}

TEST_F(TweenTest, TargetDestroyedKillsItsTweensWhileItStillExists) {
  SceneObject& parent = engine.CreateObject("Parent");
  SceneObject& child = parent.CreateChild("Child");
  Transform& childTransform = child.GetTransform();
  bool objectStillThere = false;
  // The flag is set only by the kill callback, which looks the child up by path and so shows that
  // it can still be found at that moment.
  Tween own = TweenPosition(childTransform, {5, 0, 0}, 1).OnKill([&] {
    objectStillThere = engine.ActiveScene().Find("Parent/Child") != nullptr;
    events.push_back("own.kill");
  });
  TweenSequence seq = tweens.Sequence();
  // The target belongs to the part, yet its destruction takes the whole sequence down.
  seq.Append(TweenUniformScale(childTransform, 2, 1)).OnKill([&] { events.push_back("seq.kill"); });
  Tween unrelated = FloatTween(1, 1);
  Frames(1);
  // Destroying the parent is enough: the tweens act on the child, which goes with it.
  engine.Destroy(parent);
  EXPECT_TRUE(tweens.IsAlive(own)) << "destruction completes at the end of the frame";
  Frames(1);
  EXPECT_FALSE(tweens.IsAlive(own));
  EXPECT_FALSE(tweens.IsAlive(seq));
  EXPECT_TRUE(tweens.IsAlive(unrelated));
  EXPECT_TRUE(objectStillThere);
  EXPECT_EQ(events, (Events{"own.kill", "seq.kill"}));
}

// Being inactive does not pause a tween: the object keeps moving and arrives on time.
TEST_F(TweenTest, DeactivatedTargetKeepsItsTween) {
  SceneObject& object = engine.CreateObject("Ball");
  Tween move = TweenPosition(object.GetTransform(), {4, 0, 0}, 1).SetEase(Ease::Linear);
  Frames(1);
  object.SetActive(false);
  Frames(1);
  EXPECT_TRUE(tweens.IsAlive(move));
  EXPECT_TRUE(ApproximatelyEqual(object.GetTransform().Position(), Vector3(2, 0, 0)));
  Frames(2);
  EXPECT_EQ(object.GetTransform().Position(), Vector3(4, 0, 0));
}

// --- Callbacks that change tweens while tweens update ---------------------------------------

TEST_F(TweenTest, CallbacksMayKillOrCompleteThemselvesAndOthers) {
  struct Scenario {
    const char* name;
    Events expected;
  };
  // Each scenario: tween "a" (0.5 s) and "b" (1 s); a's completion callback acts on a or b.
  TweenHandle a, b;
  // The actions hold a and b by reference and read them only when called, so they act on the
  // tweens made in this run. OnComplete is set again here, hence the callback logs the completion
  // itself.
  auto run = [&](auto action) {
    events.clear();
    a = FloatTween(1, 0.5f, "a");
    b = FloatTween(1, 1.0f, "b");
    tweens.OnComplete(a, [&, action] {
      events.push_back("a.complete");
      action();
    });
    Frames(4);
  };
  run([&] { tweens.Kill(a); });
  EXPECT_EQ(events, (Events{"a.complete", "a.kill", "b.complete", "b.kill"})) << "a kills itself";
  // Asking for completion from inside the completion callback must not run that callback a second
  // time.
  run([&] { tweens.Complete(a); });
  EXPECT_EQ(events, (Events{"a.complete", "a.kill", "b.complete", "b.kill"})) << "a completes itself";
  // Killing another tween takes effect inside the callback, so b.kill is logged before a's own
  // kill.
  run([&] { tweens.Kill(b); });
  EXPECT_EQ(events, (Events{"a.complete", "b.kill", "a.kill"})) << "a kills b";
  run([&] { tweens.Complete(b); });
  EXPECT_EQ(events, (Events{"a.complete", "b.complete", "b.kill", "a.kill"})) << "a completes b";
}

TEST_F(TweenTest, ASetterMayKillItsOwnTween) {
  TweenHandle self;
  int sets = 0;
  // self is assigned only after the whole chain returns. The setter can still use it, because it
  // first runs during a tick.
  self = tweens
             .To([] { return 0.0f; },
                 [&](float) {
                   if (++sets == 2) tweens.Kill(self);
                 },
                 1.0f, 1.0f)
             .OnComplete([&] { events.push_back("complete"); })
             .OnKill([&] { events.push_back("kill"); });
  Frames(4);
  EXPECT_EQ(sets, 2);
  EXPECT_EQ(events, (Events{"kill"}));
  EXPECT_EQ(tweens.LiveCount(), 0);
}

TEST_F(TweenTest, ASetterAskingToCompleteItsOwnTweenCompletesItAfterThatUpdate) {
  TweenHandle self;
  float last = 0;
  self = tweens
             .To([] { return 0.0f; },
                 [&](float v) {
                   last = v;
                   // The first frame sets 1, which requests completion. The final set to 4 asks
                   // again from the same setter, and that must not complete the tween twice.
                   if (v > 0) tweens.Complete(self);
                 },
                 4.0f, 1.0f)
             .SetEase(Ease::Linear)
             .OnComplete([&] { events.push_back("complete"); })
             .OnKill([&] { events.push_back("kill"); });
  Frames(1);
  EXPECT_EQ(last, 4.0f);
  EXPECT_EQ(events, (Events{"complete", "kill"}));
}

TEST_F(TweenTest, APartKillingItsSequenceStopsTheSequenceAtOnce) {
  float other = 0;
  TweenSequence seq = tweens.Sequence();
  Tween first = FloatTween(1, 0.25f, "a");
  seq.Append(first).Join(tweens.To([&] { return other; }, [&](float v) { other = v; }, 1.0f, 0.25f));
  // This replaces the recorder, so no a.complete appears. The kill takes effect in the middle of
  // the sequence's update, before the joined part gets its turn.
  tweens.OnComplete(first, [&] { tweens.Kill(seq); });
  Frames(1);
  EXPECT_FALSE(tweens.IsAlive(seq));
  EXPECT_EQ(other, 0.0f) << "the joined part after the killer never ran";
  EXPECT_EQ(events, (Events{"a.kill"}));
}

TEST_F(TweenTest, CallbacksStartingTweensGetThemPlayedFromTheNextFrame) {
  Tween first = FloatTween(1, 0.25f, "a");
  TweenHandle started;
  tweens.OnKill(first, [&] {
    started = tweens.To([this] { return value; }, [this](float v) { value = v; }, 3.0f, 0.5f).SetEase(Ease::Linear);
  });
  Frames(1);
  // The new tween exists by now but has not moved anything: the value is still the first tween's
  // end. In the next frame it starts from 1 and covers half the way to 3.
  EXPECT_EQ(value, 1.0f);
  EXPECT_TRUE(tweens.IsAlive(started));
  Frames(1);
  EXPECT_FLOAT_EQ(value, 2.0f);
}

// --- Pool and refusals ----------------------------------------------------------------------

TEST_F(TweenTest, EndedTweensGiveTheirSlotsBackToThePool) {
  // The three rounds make 900 tweens but have at most 300 alive at once. A capacity still at 512
  // is possible only if ended tweens free their slots.
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 300; ++i) FloatTween(1, 0.25f);
    Frames(1);
  }
  EXPECT_EQ(tweens.LiveCount(), 0);
  EXPECT_EQ(tweens.PoolCapacity(), 512u) << "the slots of the first round are reused";
}

TEST_F(TweenTest, BadSetUpIsRefusedWithAnError) {
  testing_support::QuietCapture log;
  TweenSequence seq = tweens.Sequence();
  Tween part = FloatTween(1, 1);
  // An assertion that stops the test, since the checks below need the part to belong to the
  // sequence.
  ASSERT_TRUE(tweens.Append(seq, part));
  EXPECT_FALSE(tweens.Append(seq, part));
  EXPECT_FALSE(tweens.Append(seq, seq));
  EXPECT_FALSE(tweens.Append(seq, FloatTween(1, 1).SetLoops(kEndlessLoops)));
  tweens.Kill(part);
  EXPECT_TRUE(tweens.IsAlive(part)) << "a part dies with its sequence";
  // One tick starts the sequence, and from then on its timeline accepts no more parts.
  Frames(1);
  EXPECT_FALSE(tweens.Append(seq, FloatTween(1, 1))) << "the sequence already plays";
  FloatTween(1, -3);
  // The four refusals are the repeated part, the sequence in itself, the endless part and the
  // append after the start.
  EXPECT_EQ(log.CountPrefix("Tweens: cannot append"), 4);
  EXPECT_TRUE(log.Contains("Tweens: a part of a sequence dies with its sequence; kill the sequence"));
  EXPECT_EQ(log.CountPrefix("Tweens: a tween's duration must be a finite number"), 1);
}
