#include "game/level/GameSequenceController.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/camera/Screen.h"
#include "platform/core/DateTime.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "tests/game/level/LevelTestScene.h"

using level_test::EventController;
using level_test::ObservedEventType;
using Frames = std::vector<int64_t>;

namespace {

// At 60 frames a second 0.8 s is 48 frames, 0.1 s is 6 and 2 s is 120; expected frames below
// are written in frames after the tap.
constexpr int64_t kAutoInterval = 120;

class GameSequenceControllerTest : public level_test::LevelScene {
 protected:
  void SetUp() override {
    engine::DateTime::SetSource([] { return engine::LocalDateTime{2024, 5, 6, 7, 8, 9}; });
    engine.System<engine::UiSystem>();
    AddTemplate("Pitch", 5, 2.0f);
    StartLevelController();

    engine::SceneObject& canvas = engine.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    engine::SceneObject& tapArea = canvas.CreateChild("TapArea");
    engine::UiRect& rect = tapArea.AddComponent<engine::UiRect>();
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({1, 1});
    rect.SetSizeDelta({0, 0});
    engine::UiButton& button = tapArea.AddComponent<engine::UiButton>();

    engine::SceneObject& object = engine.CreateObject("GameSequenceController");
    object.SetActive(false);
    sequence = &object.AddComponent<GameSequenceController>();
    sequence->tapAreaButton = engine::Handle<engine::UiButton>(&button);
    object.SetActive(true);

    ASSERT_EQ(recorder->Count("LevelInitialized 0 2"), 0);
    RunFrames(1);  // the controller's first frame creates the level
    const Frames announced = recorder->FramesOf("LevelInitialized 0 2");
    ASSERT_EQ(announced, Frames{engine.FrameCount()});
    startFrame = announced[0] + kAutoInterval;
  }
  void TearDown() override { engine::DateTime::SetSource({}); }

  /// Runs frames until the engine has run frame `frame`.
  void RunThrough(int64_t frame) {
    while (engine.FrameCount() < frame) RunFrames(1);
  }
  /// A finger tap at the screen centre, reaching the tap area on frame `frame`.
  void TapOn(int64_t frame) {
    RunThrough(frame - 1);
    engine::Input::Current().InjectTap(engine::Screen::Width() / 2.0f, engine::Screen::Height() / 2.0f);
    RunFrames(1);
  }
  /// The frames of the inputs from `frame` on, counted from `frame`.
  Frames InputsFrom(int64_t frame) const {
    Frames relative;
    for (int64_t f : recorder->FramesOf("InputReceived"))
      if (f >= frame) relative.push_back(f - frame);
    return relative;
  }

  GameSequenceController* sequence = nullptr;
  int64_t startFrame = 0;  // the frame of LevelStarted
};

}  // namespace

TEST_F(GameSequenceControllerTest, TheLevelIsAnnouncedOnTheFirstFrameAndTheAutomaticStreamFollowsItsStart) {
  RunThrough(startFrame + 3 * kAutoInterval);
  const std::vector<std::string> texts = recorder->Texts();
  ASSERT_GE(texts.size(), 4u);
  EXPECT_EQ(texts[0], "LevelInitialized 0 2");
  EXPECT_EQ(texts[1], "LevelProgressChanged 0/5");
  EXPECT_EQ(texts[2], "LevelStarted");
  EXPECT_EQ(recorder->FramesOf("LevelStarted"), Frames{startFrame});
  EXPECT_EQ(InputsFrom(0), (Frames{startFrame, startFrame + 120, startFrame + 240, startFrame + 360}))
      << "one input on the start's frame, then one every two seconds";
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "Auto input registered: 2024-05-06 07:08:09"), 4);
}

TEST_F(GameSequenceControllerTest, ATapGivesABurstOfThreeAndTheStreamResumesAfterIt) {
  const int64_t tap = startFrame + 30;
  TapOn(tap);
  EXPECT_TRUE(sequence->TapBurstActive());
  TapOn(tap + 10);   // during the burst: refused
  TapOn(tap + 197);  // still refused, 3.28 s after the tap
  EXPECT_TRUE(sequence->TapBurstActive());
  RunFrames(1);
  EXPECT_FALSE(sequence->TapBurstActive()) << "taps are accepted again from 3.3 s";
  RunThrough(tap + 500);
  EXPECT_EQ(InputsFrom(tap), (Frames{48, 96, 144, 246, 366, 486}))
      << "inputs 0.8, 1.6 and 2.4 s after the tap; the stream back at 4.1 s and every 2 s after";
}

TEST_F(GameSequenceControllerTest, ATapBetweenReleaseAndResumeStartsASecondBurstAndOneStreamAfterIt) {
  const int64_t tap = startFrame + 30;
  TapOn(tap);
  RunThrough(tap + 198);
  EXPECT_FALSE(sequence->TapBurstActive());
  TapOn(tap + 200);
  RunThrough(tap + 700);
  // The first burst's stream ends at its first pass (frame 246) without an input.
  EXPECT_EQ(InputsFrom(tap), (Frames{48, 96, 144, 248, 296, 344, 446, 566, 686}));
}

TEST_F(GameSequenceControllerTest, LevelWonInTheMiddleOfABurstStopsInputUntilTheNextLevelStarts) {
  const int64_t tap = startFrame + 30;
  TapOn(tap);
  RunThrough(tap + 60);
  EventController::TriggerEvent(ObservedEventType::LevelWon);
  EXPECT_FALSE(sequence->TapBurstActive());
  RunThrough(tap + 60 + 600);
  EXPECT_EQ(InputsFrom(tap), Frames{48}) << "nothing after the win, and the stream does not resume";

  // The next level: the stream comes back with its start.
  levels->DestroyCurrentLevel();
  levels->IncreaseCurrentLevelIndex();
  const int64_t created = engine.FrameCount();
  levels->CreateLevel();
  RunThrough(created + kAutoInterval + 1);
  EXPECT_EQ(InputsFrom(tap + 61), (Frames{created + kAutoInterval - tap - 61}));
}

TEST_F(GameSequenceControllerTest, ATapBeforeAnyStreamRaisesItsFirstInputAtOnceAndOneStreamRunsAfterIt) {
  const int64_t tap = startFrame - kAutoInterval + 10;  // during the start delay
  TapOn(tap);
  RunThrough(tap + 700);
  // The stream that LevelStarted starts (frame 110) ends at once: the burst is running.
  EXPECT_EQ(InputsFrom(tap), (Frames{0, 48, 96, 198, 318, 438, 558, 678}));
  EXPECT_EQ(recorder->FramesOf("LevelStarted"), Frames{startFrame});
}
