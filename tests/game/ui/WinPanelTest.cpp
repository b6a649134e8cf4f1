// The shipped win panel, headless: it tells the gold the player earned on the pitch just won,
// counting that pitch only.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/level/LevelController.h"
#include "game/progress/GameStatsController.h"
#include "game/ui/UIController.h"
#include "platform/core/UniformRandom.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiText.h"
#include "tests/support/ShippedContentFixture.h"

namespace {

class WinPanelTest : public testing_support::ShippedContentFixture {
 public:
  UIController& Hud() { return *engine.ActiveScene().FindFirstActive<UIController>(); }
  bool WinShown() { return Hud().winPanel.self->GetTransform().LocalScale().x > 0.5f; }
  // Plays until the win panel shows; returns the most gold held on the way (nothing is spent).
  int32_t PlayToTheWin() {
    most = 0;
    for (int frame = 0; frame < 60 * 300 && !WinShown(); ++frame) engine.Tick(kFrame);
    EXPECT_TRUE(WinShown());
    return most;
  }
  void OnGold(int32_t gold) { most = std::max(most, gold); }
  int32_t most = 0;
  const std::string& Reward() { return Hud().winPanel.rewardText->text; }
};

}  // namespace

TEST_F(WinPanelTest, TheRewardLineTellsTheGoldEarnedOnThePitchJustWon) {
  engine::UniformRandom::Seed(5);
  engine.System<engine::UiSystem>();
  ASSERT_TRUE(LoadMainScene());
  GameStatsController::Instance()->OnGoldCountChanged.Subscribe(
      StatCallback<int32_t>::Bind<&WinPanelTest::OnGold>(*this));
  const int32_t first = PlayToTheWin();
  ASSERT_GT(first, 0);
  EXPECT_EQ(Reward(), "+" + std::to_string(first) + " gold earned on this pitch");
  EXPECT_EQ(GameStatsController::Instance()->State().goldCount, 0) << "the economy is reset, as the panel says";
  for (int frame = 0; frame < 60; ++frame) engine.Tick(kFrame);  // the panel fades in
  engine.System<engine::UiSystem>().Tap(
      Hud().winPanel.winButton->GetComponent<engine::UiRect>()->ScreenRect().Center());
  engine.Tick(kFrame);
  ASSERT_FALSE(WinShown());
  const int32_t second = PlayToTheWin();
  EXPECT_EQ(Reward(), "+" + std::to_string(second) + " gold earned on this pitch") << "the second pitch alone";
}
