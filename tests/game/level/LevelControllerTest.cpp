/*
 * Checks how the level controller turns a stored level index into a running level and back into a
 * stored index. Each test fills the fixture's template list and the in-memory store first, then
 * starts the controller, because its creation step loads the index and the start helper copies the
 * template list into it. Creating, winning, advancing and destroying levels is then driven by
 * direct calls, and results are read from the controller, the store, the recorded bus events and
 * the captured log. Timings are exact frame counts, since one tick is 1/60 s.
 */
#include "game/level/LevelController.h"

#include <gtest/gtest.h>

#include <limits>

#include <functional>
#include <string>
#include <vector>

#include "tests/game/level/LevelTestScene.h"

using level_test::EventController;
using level_test::ObservedEventType;
using Strings = std::vector<std::string>;

namespace {

class LevelControllerTest : public level_test::LevelScene {
 protected:
  // Changes the store alone: a controller that is already running keeps its index until LoadData
  // is called.
  void SaveLevelIndex(int32_t index) { store->SetInt(LevelController::CURRENT_LEVEL_INDEX_PREFS_KEY, index); }
  int32_t SavedLevelIndex() const { return store->GetInt(LevelController::CURRENT_LEVEL_INDEX_PREFS_KEY); }
};

}  // namespace

TEST_F(LevelControllerTest, TheTemplateComesFromTheLevelIndexOrAlwaysCreatedIndex) {
  struct Case {
    int templateCount;
    int32_t savedIndex, alwaysCreated;
    std::string made;
    int32_t templateIndex;  // CurrentLevelIndex
  };
  const Case cases[] = {
      {3, 0, -1, "T0", 0},                                           // first run
      {3, 7, -1, "T1", 1},                                           // wraps: 7 mod 3
      {3, 2, -1, "T2", 2}, {2, 4, -1, "T0", 0}, {3, 5, 2, "T2", 2},  // alwaysCreatedIndex wins; the level keeps index 5
      {3, 1, 4, "T1", 4},  // beyond the list: wrapped to make, unwrapped as the template index
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.templateCount) + " templates, saved " + std::to_string(c.savedIndex) + ", always " +
                 std::to_string(c.alwaysCreated));
    // StartLevelController creates its object in Engine::Current(), so the controller of each case
    // lives in this engine and not in the fixture's. The template list belongs to the fixture and
    // outlasts a case, hence the clear.
    engine::Engine run;  // a fresh run per case
    templates.clear();
    for (int k = 0; k < c.templateCount; ++k) AddTemplate("T" + std::to_string(k));
    SaveLevelIndex(c.savedIndex);
    LevelController& controller = StartLevelController(c.alwaysCreated);
    controller.CreateLevel();
    ASSERT_NE(controller.CurrentLevel(), nullptr);
    EXPECT_EQ(controller.CurrentLevel()->Object().Name(), c.made);
    EXPECT_EQ(controller.CurrentLevel()->LevelIndex(), c.savedIndex) << "the copy gets the level index";
    // The two indices part when alwaysCreatedIndex is set: with 3 templates, saved 5 and always 2,
    // the template index is 2 while the level index stays 5.
    EXPECT_EQ(controller.CurrentLevelIndex(), c.templateIndex);
    EXPECT_EQ(controller.LevelIndex(), c.savedIndex);
  }
}

TEST_F(LevelControllerTest, StartAnnouncesThenReportsProgressAndStartsAfterTheDelayFromTheHost) {
  Level& authored = AddTemplate("Pitch", 5, 2.0f);
  engine::SceneObject& cameraTarget = engine.CreateObject("CameraTarget");
  authored.cameraTargetTransform = engine::TransformRef(&cameraTarget.GetTransform());
  SaveLevelIndex(3);
  StartLevelController();
  // Moves to frame 1 before the level is made, so the 2 s delay, 120 frames, ends on frame 121.
  RunFrames(1);

  levels->CreateLevel();
  ASSERT_EQ(recorder->Texts(), (Strings{"LevelInitialized 3 2", "LevelProgressChanged 0/5"}));
  // The target lies outside the template, so the copied level must still refer to this same
  // object.
  EXPECT_EQ(recorder->initialized[0].cameraPositionTarget.Get(), &cameraTarget.GetTransform());

  // The level is destroyed at once: the delayed start belongs to the host, not to the level.
  levels->DestroyCurrentLevel();
  // Frame 1 plus 119 is frame 120, one short of the start; the single frame after it must raise
  // the event.
  RunFrames(119);
  EXPECT_EQ(recorder->Count("LevelStarted"), 0);
  RunFrames(1);
  EXPECT_EQ(recorder->FramesOf("LevelStarted"), std::vector<int64_t>{121}) << "two seconds after frame 1";
}

TEST_F(LevelControllerTest, AStartDelayOfZeroStillStartsFromTheHostAfterStartLevelReturns) {
  AddTemplate("Pitch", 5, 0.0f);
  StartLevelController();
  levels->CreateLevel();
  // Even with no delay the event is not raised inside CreateLevel; it comes with the next frame.
  EXPECT_EQ(recorder->Count("LevelStarted"), 0);
  RunFrames(1);
  EXPECT_EQ(recorder->Count("LevelStarted"), 1);
}

TEST_F(LevelControllerTest, GoalsCountTowardsTheRequirementAndEveryGoalPastItWinsAgain) {
  AddTemplate("Pitch", 5);
  StartLevelController();
  levels->CreateLevel();
  Level& level = *levels->CurrentLevel();
  // Drops the announcement and the 0/5 progress that CreateLevel raised, so the list below holds
  // only what the goals cause.
  recorder->events.clear();
  std::vector<bool> results;
  for (int goal = 1; goal <= 6; ++goal) results.push_back(level.TryWin());
  // With a requirement of 5, goals 1 to 4 return false, and goals 5 and 6 both return true, each
  // reporting its progress before LevelWon.
  EXPECT_EQ(results, (std::vector<bool>{false, false, false, false, true, true}));
  EXPECT_EQ(recorder->Texts(),
            (Strings{"LevelProgressChanged 1/5", "LevelProgressChanged 2/5", "LevelProgressChanged 3/5",
                     "LevelProgressChanged 4/5", "LevelProgressChanged 5/5", "LevelWon", "LevelProgressChanged 6/5",
                     "LevelWon"}));
}

TEST_F(LevelControllerTest, TheAdvanceSavesTheNewIndexBeforeTheNextLevelIsAnnounced) {
  AddTemplate("T0");
  AddTemplate("T1");
  StartLevelController();
  levels->CreateLevel();
  // The handle turns false once the level object is gone, which shows when the destruction really
  // happens.
  engine::Handle<Level> first(levels->CurrentLevel());

  // What the HUD's next-level button runs; the new level's announcement sees the saved index.
  struct SavedIndexProbe {
    engine::PreferenceStore* store;
    // Starts at -1 so that a listener that was never called cannot pass for a saved index.
    int32_t seen = -1;
    void OnInitialized() { seen = store->GetInt(LevelController::CURRENT_LEVEL_INDEX_PREFS_KEY); }
  } probe{store.get()};
  EventController::AddListener(ObservedEventType::LevelInitialized,
                               level_test::D_EventHandler::Bind<&SavedIndexProbe::OnInitialized>(probe));
  levels->DestroyCurrentLevel();
  EXPECT_EQ(levels->CurrentLevel(), nullptr);
  levels->IncreaseCurrentLevelIndex();
  levels->CreateLevel();
  // The listener is bound to a local object, so it must be removed before the test returns. Only
  // EXPECT checks stand between adding and removing it, since a failing ASSERT would return early
  // and leave the binding behind.
  EventController::RemoveListener(ObservedEventType::LevelInitialized,
                                  level_test::D_EventHandler::Bind<&SavedIndexProbe::OnInitialized>(probe));
  EXPECT_EQ(probe.seen, 1);
  ASSERT_NE(levels->CurrentLevel(), nullptr);
  EXPECT_EQ(levels->CurrentLevel()->Object().Name(), "T1");
  EXPECT_EQ(recorder->initialized.back().levelIndex, 1);

  // For the rest of the frame both copies exist; then the old one is gone.
  EXPECT_TRUE(first);
  // DestroyCurrentLevel clears CurrentLevel at once, but the object itself goes only when a frame
  // runs.
  RunFrames(1);
  EXPECT_FALSE(first);
  EXPECT_NE(levels->CurrentLevel(), nullptr);

  levels->DestroyCurrentLevel();
  levels->DestroyCurrentLevel();  // without a live level: nothing
  EXPECT_EQ(levels->CurrentLevel(), nullptr);
}

TEST_F(LevelControllerTest, AWinSavesTheNextIndexAtOnceSoThatARestartStartsTheNextLevel) {
  AddTemplate("T0", 1);
  AddTemplate("T1", 1);
  SaveLevelIndex(4);
  StartLevelController();
  levels->CreateLevel();
  ASSERT_TRUE(levels->CurrentLevel()->TryWin());
  EXPECT_EQ(SavedLevelIndex(), 5) << "saved with the win, before any advance";
  EXPECT_EQ(levels->LevelIndex(), 4) << "the running level stays the won one until the advance";
  // The saved index is worked out from the running index, 4 + 1, and not from the stored 5, so a
  // repeated win does not skip a level.
  ASSERT_TRUE(levels->CurrentLevel()->TryWin());  // a late goal wins again: still the next one
  EXPECT_EQ(SavedLevelIndex(), 5);
  levels->IncreaseCurrentLevelIndex();
  EXPECT_EQ(levels->LevelIndex(), 5);
  EXPECT_EQ(SavedLevelIndex(), 5);

  // At the largest index the next one is the same: nothing overflows.
  SaveLevelIndex(std::numeric_limits<int32_t>::max());
  // Without this reload the controller would still run index 5 and the win would save 6, leaving
  // the upper limit untested.
  levels->LoadData();
  RunButton(*levels, "WinLevel");
  EXPECT_EQ(SavedLevelIndex(), std::numeric_limits<int32_t>::max());
}

TEST_F(LevelControllerTest, ResetLevelStateSavesZeroAndKeepsTheRunningIndex) {
  AddTemplate("T0");
  AddTemplate("T1");
  AddTemplate("T2");
  SaveLevelIndex(4);
  // Pinned to template 1, so the template index 2 expected after the reset can only come from the
  // level index.
  StartLevelController(1);
  levels->IncreaseCurrentLevelIndex();
  ASSERT_EQ(SavedLevelIndex(), 5);

  RunButton(*levels, "ResetLevelState");
  EXPECT_EQ(SavedLevelIndex(), 0);
  EXPECT_EQ(levels->LevelIndex(), 5);
  EXPECT_EQ(levels->alwaysCreatedIndex, -1);
  EXPECT_EQ(levels->CurrentLevelIndex(), 2) << "5 mod 3: chosen by the level index again";
  levels->IncreaseCurrentLevelIndex();
  EXPECT_EQ(SavedLevelIndex(), 6) << "the next advance overwrites the saved 0";
}

TEST_F(LevelControllerTest, WinLevelRaisesLevelWonWithoutScoring) {
  AddTemplate("T0");
  StartLevelController();
  levels->CreateLevel();
  recorder->events.clear();
  RunButton(*levels, "WinLevel");
  EXPECT_EQ(recorder->Texts(), Strings{"LevelWon"});
  EXPECT_EQ(levels->CurrentLevel()->CurrentScore(), 0);

  // Unlike WinLevel, the level's own button counts a goal: the score goes from 0 to 1 of the 5
  // required.
  RunButton(*levels->CurrentLevel(), "TryWin");
  EXPECT_EQ(levels->CurrentLevel()->CurrentScore(), 1);
}

TEST_F(LevelControllerTest, ANegativeSavedIndexBecomesZeroWithOneErrorLine) {
  AddTemplate("T0");
  SaveLevelIndex(-4);
  StartLevelController();
  EXPECT_EQ(levels->LevelIndex(), 0);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
  EXPECT_EQ(log.Lines()[0].text, "LevelController: saved CurrentLevel is -4, below 0; using 0");
}

TEST_F(LevelControllerTest, WithoutAUsableTemplateNoLevelIsMadeAndTheErrorSaysWhy) {
  struct Case {
    const char* what;
    std::function<void()> setUp;
    int32_t alwaysCreated;
    std::string error;
  };
  // The value -1 means the level index chooses, while -3 is an error. The store holds no index
  // here, so the choice falls on entry 0, the one named in the empty reference's message.
  const Case cases[] = {
      {"no templates", [] {}, -1, "LevelController: no level templates in levelPrefabs; no level is made"},
      {"a negative alwaysCreatedIndex", [this] { AddTemplate("T0"); }, -3,
       "LevelController: template index -3 names no level template; no level is made"},
      {"an empty reference", [this] { templates.push_back(nullptr); }, -1,
       "LevelController: levelPrefabs[0] refers to no template; no level is made"},
      {"no Level at the root", [this] { templates.push_back(engine::SceneObject::CreateDetached("Bare")); }, -1,
       "LevelController: template \"Bare\" has no Level at its root; no level is made"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Engine run;
    templates.clear();
    c.setUp();
    LevelController& controller = StartLevelController(c.alwaysCreated);
    // Leaves only the lines CreateLevel writes, so the two counts below prove that the expected
    // error is the sole one.
    log.Clear();
    controller.CreateLevel();
    EXPECT_EQ(controller.CurrentLevel(), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, c.error), 1);
    EXPECT_EQ(log.Lines().size(), 1u);
    // Destruction completes with a frame, so the scene is searched after it. The template itself
    // is detached, so only a leftover copy could be found.
    run.Tick(kFrameDelta);
    EXPECT_EQ(run.ActiveScene().Find("Bare"), nullptr) << "a copy without Level is destroyed";
  }
}
