// The automatic player on the shipped content: it acts only by finger taps on what the HUD
// shows, at the habits' pace.

#include "app/AutoPlayer.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/GameRun.h"
#include "game/level/LevelController.h"
#include "game/progress/GameStatsController.h"
#include "game/ui/UIController.h"
#include "platform/camera/Screen.h"
#include "platform/content/ContentSource.h"
#include "platform/ui/UiSystem.h"
#include "tests/support/ShippedContentFixture.h"

namespace {

/// The shipped content with its level templates replaced by plain levels without a ball loop,
/// so that only the player moves the economy.
class PlainLevelsSource : public engine::ContentSource {
 public:
  PlainLevelsSource() : shipped_(testing_support::ShippedContentDir()) {}
  std::optional<std::string> Read(std::string_view path) const override {
    if (path.starts_with("templates/level_"))
      return std::string(
          R"({"name": "Level", "components": [{"type": "Level", "scoreRequirement": 5, "levelStartDelay": 2}]})");
    return shipped_.Read(path);
  }
  std::vector<std::string> List(std::string_view folder) const override { return shipped_.List(folder); }
  std::string Describe() const override { return "shipped content with plain levels"; }

 private:
  engine::DirectorySource shipped_;
};

class AutoPlayerTest : public testing_support::ShippedContentFixture {
 protected:
  AutoPlayerTest() : ShippedContentFixture(std::make_shared<PlainLevelsSource>()) {
    engine.System<engine::UiSystem>();
    LoadMainScene();
  }
  /// Plays until `seconds` of game time, the player (`who`, or the one of default habits)
  /// looking before every frame.
  void PlayUntil(double seconds, app::AutoPlayer* who = nullptr) {
    while (engine.GameTime() + 1e-6 < seconds) {
      (who ? *who : player).BeforeFrame();
      engine.Tick(kFrame);
    }
  }
  UIController& Hud() { return *engine.ActiveScene().FindFirstActive<UIController>(); }
  engine::UiSystem& Ui() { return engine.System<engine::UiSystem>(); }
  GameStatsController& Stats() { return *GameStatsController::Instance(); }

  app::AutoPlayer player{engine, app::AutoPlayerHabits{}};
};

}  // namespace

TEST_F(AutoPlayerTest, TapsThePitchOnceASecondFromTheLevelsStartOn) {
  PlayUntil(2.0);  // the level waits 2 s: the tap area is hidden, the buttons dimmed
  EXPECT_EQ(Ui().TapCount(), 0);
  PlayUntil(5.0);
  EXPECT_EQ(player.PitchTaps(), 3);
  EXPECT_EQ(Ui().TapCount(), 3);
  EXPECT_EQ(Ui().MissedTapCount(), 0);
  EXPECT_EQ(Ui().LastTappedButton().Get(), Hud().levelPanel.tapArea->GetComponent<engine::UiButton>());
  EXPECT_EQ(player.UpgradeTaps(), 0);
}

TEST_F(AutoPlayerTest, BuysTheCheapestAffordableUpgradeByTappingItsButton) {
  PlayUntil(2.5);
  ASSERT_TRUE(Stats().TryChangeGoldCount(45));  // force 5, accuracy 10, partner 10 on the first level
  const int64_t tapsBefore = Ui().TapCount();
  PlayUntil(2.55);
  EXPECT_EQ(Ui().LastTappedButton().Get(), Hud().upgradePanel.upgradeForceButton->GetComponent<engine::UiButton>())
      << "the first purchase";
  EXPECT_EQ(Stats().GetStatLevel(GameStatType::Force), 1);
  EXPECT_EQ(Stats().State().goldCount, 40);
  PlayUntil(3.1);  // half a second later: force again, its next step at 8 still the cheapest
  EXPECT_EQ(Stats().GetStatLevel(GameStatType::Force), 2);
  EXPECT_EQ(Stats().GetStatLevel(GameStatType::Accuracy), 0);
  PlayUntil(3.6);  // 32 gold left: accuracy and partner at 10 tie, and a tie goes to the first button
  EXPECT_EQ(Stats().GetStatLevel(GameStatType::Accuracy), 1);
  EXPECT_EQ(Stats().GetStatLevel(GameStatType::Partner), 0);
  PlayUntil(6.0);  // 22 gold left: partner at 10, then force at 12, and nothing is left
  EXPECT_EQ(Stats().State().goldCount, 0);
  EXPECT_EQ(Stats().GetStatLevel(GameStatType::Partner), 1);
  EXPECT_EQ(Stats().GetStatLevel(GameStatType::Force), 3);
  EXPECT_EQ(player.UpgradeTaps(), 5);
  EXPECT_EQ(Ui().TapCount() - tapsBefore, player.UpgradeTaps() + player.PitchTaps() - 1);  // one pitch tap before
}

TEST_F(AutoPlayerTest, PressesTheNextLevelButtonAfterReadingTheWinPanel) {
  PlayUntil(2.5);
  LevelController::Instance()->CurrentLevel()->TryWin();
  for (int goal = 1; goal < 5; ++goal) LevelController::Instance()->CurrentLevel()->TryWin();
  const double won = engine.GameTime();
  PlayUntil(won + 0.9);
  EXPECT_EQ(player.NextLevelTaps(), 0);
  EXPECT_EQ(LevelController::Instance()->LevelIndex(), 0);
  PlayUntil(won + 1.2);
  EXPECT_EQ(player.NextLevelTaps(), 1);
  EXPECT_EQ(LevelController::Instance()->LevelIndex(), 1);
  EXPECT_EQ(Hud().levelPanel.levelBarText->text, "Level 2");
  PlayUntil(won + 5);
  EXPECT_EQ(player.NextLevelTaps(), 1);
}

TEST_F(AutoPlayerTest, TheHabitsSetThePace) {
  app::AutoPlayerHabits habits;
  habits.pitchTapInterval = 0.25;
  habits.winReactionTime = 0;
  app::AutoPlayer quick(engine, habits);
  PlayUntil(3.0, &quick);  // from the start at 2 s, a tap every quarter second
  EXPECT_EQ(quick.PitchTaps(), 4);
  for (int goal = 0; goal < 5; ++goal) LevelController::Instance()->CurrentLevel()->TryWin();
  PlayUntil(engine.GameTime() + 3 * kFrame, &quick);  // as soon as the panel takes taps
  EXPECT_EQ(quick.NextLevelTaps(), 1);
  EXPECT_EQ(LevelController::Instance()->LevelIndex(), 1);
}

TEST_F(AutoPlayerTest, AimsWhereTheButtonsStandAfterTheScreenChangesShape) {
  PlayUntil(2.5);
  // Gold for one step at a time at the first size, each the cheapest then (a tie goes to the
  // first button): force 5 and 8, accuracy 10, partner 10. The player has aimed at every button.
  double at = 2.55;
  for (const int gold : {5, 8, 10, 10}) {
    ASSERT_TRUE(Stats().TryChangeGoldCount(gold));
    PlayUntil(at);
    at += 0.5;
  }
  ASSERT_EQ(Stats().GetStatLevel(GameStatType::Force), 2);
  ASSERT_EQ(Stats().GetStatLevel(GameStatType::Accuracy), 1);
  ASSERT_EQ(Stats().GetStatLevel(GameStatType::Partner), 1);
  // Turned to landscape: the layout places the buttons elsewhere, and a finger aimed where they
  // stood before would reach none of them.
  ASSERT_TRUE(engine::Screen::SetSize(engine, 1280, 720));
  ASSERT_TRUE(Stats().TryChangeGoldCount(12));  // force at 12, accuracy at 18, partner at 20
  const int64_t missed = Ui().MissedTapCount();
  PlayUntil(at + 0.05);
  EXPECT_EQ(Stats().GetStatLevel(GameStatType::Force), 3);
  EXPECT_EQ(Ui().MissedTapCount(), missed);
}
