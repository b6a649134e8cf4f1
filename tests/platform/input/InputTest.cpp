/*
 * Drives an engine one Tick at a time with injected input and checks what the input system reports
 * afterwards. Injected events wait until the next Tick, which applies them in the order they came;
 * the queries then describe that frame until another Tick replaces it. The same state is read from
 * outside through the fixture's reference, from component hooks through Input::Current(), and from
 * a listener called as each event is applied. Key names are checked on their own, without an
 * engine.
 */
#include "platform/input/Input.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/TestLog.h"

using namespace engine;

namespace {

// Notes what its frame hooks see of the space key.
class KeyWatcher : public Component {
  ENGINE_COMPONENT(KeyWatcher)
  std::vector<bool> firstFrameSaw, frameSaw;
  // Each call appends one entry, so the vectors' lengths also show how often the hooks ran.
  void OnFirstFrame() override { firstFrameSaw.push_back(Input::Current().GetKeyDown(Key::Space)); }
  void OnFrame() override { frameSaw.push_back(Input::Current().GetKeyDown(Key::Space)); }
};

class InputTest : public ::testing::Test {
 protected:
  Engine engine;
  // Initialised from the member above, so engine must stay declared first.
  Input& input = engine.System<Input>();
};

}  // namespace

TEST_F(InputTest, AKeyIsDownOnlyInTheFrameItWentDownAndHeldUntilReleased) {
  input.InjectKeyDown(Key::Space);
  EXPECT_FALSE(input.GetKeyDown(Key::Space)) << "takes effect at the next frame";
  engine.Tick(0.02f);
  EXPECT_TRUE(input.GetKeyDown(Key::Space));
  EXPECT_TRUE(input.GetKey(Key::Space));
  EXPECT_FALSE(input.GetKeyDown(Key::A));
  engine.Tick(0.02f);
  EXPECT_FALSE(input.GetKeyDown(Key::Space));
  EXPECT_TRUE(input.GetKey(Key::Space)) << "still held";
  input.InjectKeyDown(Key::Space);  // a repeat while held
  engine.Tick(0.02f);
  EXPECT_FALSE(input.GetKeyDown(Key::Space)) << "a held key does not go down again";
  input.InjectKeyUp(Key::Space);
  engine.Tick(0.02f);
  EXPECT_TRUE(input.GetKeyUp(Key::Space));
  EXPECT_FALSE(input.GetKey(Key::Space));
  engine.Tick(0.02f);
  EXPECT_FALSE(input.GetKeyUp(Key::Space));
}

// Both edges are kept for the frame, while GetKey gives the state after the last event, which is
// up.
TEST_F(InputTest, APressAndReleaseBetweenTwoFramesStillCountsAsDown) {
  input.InjectKeyDown(Key::K);
  input.InjectKeyUp(Key::K);
  engine.Tick(0.02f);
  EXPECT_TRUE(input.GetKeyDown(Key::K));
  EXPECT_TRUE(input.GetKeyUp(Key::K));
  EXPECT_FALSE(input.GetKey(Key::K));
}

TEST_F(InputTest, EveryHookOfTheFrameSeesTheKeyDown) {
  // Added before the first Tick, so that frame runs both hooks; the second Tick runs only OnFrame,
  // giving one entry against two.
  KeyWatcher& watcher = engine.CreateObject("Watcher").AddComponent<KeyWatcher>();
  input.InjectKeyDown(Key::Space);
  engine.Tick(0.02f);
  engine.Tick(0.02f);
  EXPECT_EQ(watcher.firstFrameSaw, std::vector<bool>{true});
  // The extra parentheses keep the comma in the braces from splitting the macro's arguments.
  EXPECT_EQ(watcher.frameSaw, (std::vector<bool>{true, false}));
}

TEST_F(InputTest, TapsBelongToOneFrameAndMoveThePointer) {
  input.InjectPointerPosition(5, 6);
  engine.Tick(0.02f);
  EXPECT_EQ(input.PointerPosition(), Vector2(5, 6));
  EXPECT_TRUE(input.TapsThisFrame().empty()) << "a move is no tap";
  input.InjectTap(10, 20);
  input.InjectTap(30, 40);
  engine.Tick(0.02f);
  // Asserted, because indexing an empty list below would be undefined.
  ASSERT_EQ(input.TapsThisFrame().size(), 2u);
  EXPECT_EQ(input.TapsThisFrame()[0], Vector2(10, 20));
  EXPECT_EQ(input.PointerPosition(), Vector2(30, 40));
  engine.Tick(0.02f);
  EXPECT_TRUE(input.TapsThisFrame().empty());
  EXPECT_EQ(input.PointerPosition(), Vector2(30, 40)) << "the pointer stays where it was";
}

TEST_F(InputTest, CodesThatAreNoKeyAreRefusedWithAnError) {
  // Must exist before the bad calls so that their errors are captured.
  testing_support::QuietCapture log;
  input.InjectKeyDown(Key::None);
  input.InjectKeyUp(static_cast<Key>(200));
  engine.Tick(0.02f);
  EXPECT_EQ(log.Count(LogLevel::Error, "Input.InjectKeyDown: key code 0 is not a key"), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, "Input.InjectKeyUp: key code 200 is not a key"), 1);
  EXPECT_FALSE(input.GetKeyDown(static_cast<Key>(200)));
}

TEST(KeyNameTest, EveryKeyReadsBackFromItsName) {
  // Starts at 0, so Key::None must read back too, although injecting it is refused.
  for (int i = 0; i < kKeyCount; ++i) {
    Key key = static_cast<Key>(i);
    EXPECT_EQ(KeyFromName(KeyName(key)), key) << KeyName(key);
  }
  EXPECT_EQ(KeyName(Key::Alpha1), "Alpha1");
  EXPECT_EQ(KeyFromName("space"), std::nullopt) << "names are case-sensitive";
  EXPECT_EQ(KeyName(Key::Count), "");
}

namespace {

// Notes each event a frame applies, with the frame number and what a hook of that frame would see.
class EventNotes : public InputListener {
 public:
  explicit EventNotes(Engine& engine) : engine_(engine) {}
  void OnInputApplied(const InputEvent& event) override {
    // Builds "frame kind key x y", plus " seen" if Space already counts as down; std::to_string
    // prints six decimals, so 10 becomes "10.000000".
    notes.push_back(std::to_string(engine_.FrameCount()) + " " + std::to_string(static_cast<int>(event.kind)) + " " +
                    std::string(KeyName(event.key)) + " " + std::to_string(event.position.x) + " " +
                    std::to_string(event.position.y) + (Input::Current().GetKeyDown(Key::Space) ? " seen" : ""));
  }
  std::vector<std::string> notes;

 private:
  Engine& engine_;
};

}  // namespace

TEST_F(InputTest, AListenerHearsEveryEventInOrderAsTheFrameAppliesItAndReplayedEventsActAlike) {
  EventNotes notes(engine);
  input.SetListener(&notes);
  input.InjectKeyDown(Key::Space);
  input.InjectTap(10, 20);
  input.InjectPointerPosition(3, 4);
  EXPECT_TRUE(notes.notes.empty()) << "nothing is applied before the frame";
  engine.Tick(0.02f);
  input.InjectKeyUp(Key::Space);
  engine.Tick(0.02f);
  // The tap that follows must leave no note. Clearing also matters because notes is a local,
  // destroyed before the fixture's engine.
  input.SetListener(nullptr);
  input.InjectTap(1, 1);
  engine.Tick(0.02f);
  // The last note lacks "seen" because frame 1's key-down is already cleared when frame 2 applies
  // the release.
  const std::vector<std::string> expected = {
      "1 0 Space 0.000000 0.000000",  // before it applies: the hooks of frame 1 will see it
      "1 2 None 10.000000 20.000000 seen", "1 3 None 3.000000 4.000000 seen", "2 1 Space 0.000000 0.000000"};
  EXPECT_EQ(notes.notes, expected);

  // The same events injected again as a recording replays them reach the frame alike.
  Engine replay;
  // Two engines are alive here, so the checks use this one's own input system.
  Input& again = replay.System<Input>();
  again.Inject({InputEvent::Kind::KeyDown, Key::Space, {0, 0}});
  again.Inject({InputEvent::Kind::Tap, Key::None, {10, 20}});
  replay.Tick(0.02f);
  EXPECT_TRUE(again.GetKeyDown(Key::Space));
  ASSERT_EQ(again.TapsThisFrame().size(), 1u);
  EXPECT_EQ(again.TapsThisFrame()[0], Vector2(10, 20));
  // No pointer move was replayed, so the tap alone set this position.
  EXPECT_EQ(again.PointerPosition(), Vector2(10, 20));
}
