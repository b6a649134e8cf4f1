// The framework effects where the shipped content uses them: a goal shakes the camera and
// bursts coins from the goal towards the gold counter, whose end pulses the counter; the win
// panel's reward bar fills; a coin icon spins and a coin stays glued over the level's target.

#include <gtest/gtest.h>

#include <vector>

#include "framework/core/SingletonRegistry.h"
#include "framework/effects/D_CameraShaker.h"
#include "framework/effects/D_Rotator.h"
#include "framework/effects/ObjectFollow.h"
#include "framework/effects/UI_BurstController.h"
#include "framework/effects/UI_ProgressBarController.h"
#include "game/level/Level.h"
#include "game/ui/UIController.h"
#include "platform/camera/Camera.h"
#include "platform/core/Transform.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRect.h"
#include "tests/support/ShippedContentFixture.h"

using D_Framework::D_CameraShaker;
using D_Framework::UI_BurstController;
using D_Framework::UI_ProgressBarController;

namespace {

// Holds what the effect tests share: SetUp loads the scene and looks up the shaker, the camera it
// turns, the coin layer and the gold counter. The raw pointers are only borrowed from the scene,
// so a test that loaded another scene would have to fetch them again.
class EffectsContentTest : public testing_support::ShippedContentFixture {
 protected:
  void SetUp() override {
    // These assertions are fatal, and gtest skips the test body when SetUp fails fatally, so the
    // tests can use the pointers below without checking them again.
    ASSERT_TRUE(LoadMainScene());
    engine.Tick(kFrame);
    shaker = D_Framework::SingletonRegistry<D_CameraShaker>::Registered();
    ASSERT_NE(shaker, nullptr);
    camera = shaker->targetCamera.Get();
    ASSERT_NE(camera, nullptr);
    burstLayer = engine.ActiveScene().Find("Canvas/LevelPanel/CoinBurst");
    ASSERT_NE(burstLayer, nullptr);
    gold = engine.ActiveScene().Find("Canvas/LevelPanel/Gold");
    ASSERT_NE(gold, nullptr);
  }

  /// Plays frame by frame until the first shake starts (a goal), at most `seconds`; the camera's
  /// rotation of the frame before is kept in `restBefore`.
  bool PlayToGoal(double seconds) {
    // The limit is in game time, so it bounds the number of ticks however slowly the machine runs
    // them.
    const double end = engine.GameTime() + seconds;
    while (engine.GameTime() < end) {
      // The pose must be read before the tick: the tick that starts the shake may already have
      // turned the camera. On a true return this is the last pose without any shake.
      restBefore = camera->LocalRotation();
      engine.Tick(kFrame);
      if (shaker->IsShaking()) return true;
    }
    return false;
  }

  std::vector<engine::UiRect*> Coins() {
    std::vector<engine::UiRect*> coins;
    engine::Transform& layer = burstLayer->GetTransform();
    for (int i = 0; i < layer.ChildCount(); ++i) {
      engine::SceneObject& child = layer.Child(i).Object();
      // The layer also parents the marker where the burst starts. It is left out so that the
      // result holds coins alone.
      if (child.Name() != "Origin") coins.push_back(child.GetComponent<engine::UiRect>());
    }
    return coins;
  }

  D_CameraShaker* shaker = nullptr;
  engine::Transform* camera = nullptr;
  engine::SceneObject* burstLayer = nullptr;
  engine::SceneObject* gold = nullptr;
  // The scalar part comes first, so this is the rotation that turns nothing.
  engine::Quaternion restBefore{1, 0, 0, 0};
};

}  // namespace

// Starts in the frame where the goal's shake began, follows it to its end and compares every pose
// with the one saved in restBefore.
TEST_F(EffectsContentTest, AGoalShakesTheCameraALittleAndPutsItBackExactly) {
  ASSERT_TRUE(PlayToGoal(60));
  EXPECT_LE(shaker->Trauma(), 0.45f) << "clamped: a goal never takes trauma above its authored level";
  float largest = 0;
  int frames = 0;
  // The cap makes a shake that never ends fail at the check below the loop instead of hanging the
  // run.
  while (shaker->IsShaking() && frames < 600) {
    // Multiplying by the inverse of the rest pose leaves only the turn the shake added, so an
    // unshaken camera gives an angle of zero. Sampling before the tick includes the goal's own
    // frame.
    largest = std::max(largest, glm::angle(camera->LocalRotation() * glm::inverse(restBefore)));
    engine.Tick(kFrame);
    ++frames;
  }
  EXPECT_FALSE(shaker->IsShaking());
  EXPECT_GT(glm::degrees(largest), 0.05f);
  EXPECT_LT(glm::degrees(largest), 2.0f) << "a small shake";
  // The comparison is exact on purpose: a tiny remainder left by each goal would add up over a
  // level.
  EXPECT_EQ(camera->LocalRotation(), restBefore);
  EXPECT_EQ(log.CountPrefix("D_CameraShaker"), 0);
}

TEST_F(EffectsContentTest, AGoalBurstsCoinsFromTheGoalToTheGoldCounterWhichPulsesAtTheEnd) {
  // Collected before the goal, so the same ten objects are followed from before the burst until
  // they are switched off.
  std::vector<engine::UiRect*> coins = Coins();
  ASSERT_EQ(coins.size(), 10u);
  ASSERT_TRUE(PlayToGoal(60));
  // The origin sits over the goal as the camera sees it.
  engine::UiRect* origin =
      engine.ActiveScene().Find("Canvas/LevelPanel/CoinBurst/Origin")->GetComponent<engine::UiRect>();
  const engine::Vector3 goal = engine.ActiveScene().Find("Level/Goal")->GetTransform().Position();
  const engine::Vector3 goalOnScreen = engine::Camera::Main()->WorldToScreenPoint(goal);
  const engine::RectArea originArea = origin->ScreenRect();
  // The marker may be off by its own width sideways and by twice its height vertically.
  EXPECT_NEAR(originArea.Center().x, goalOnScreen.x, originArea.size.x);
  EXPECT_NEAR(originArea.Center().y, goalOnScreen.y, originArea.size.y * 2);

  const engine::Vector2 counter =
      engine.ActiveScene().Find("Canvas/LevelPanel/Gold/Coin")->GetComponent<engine::UiRect>()->ScreenRect().Center();
  std::vector<float> startDistance;
  for (engine::UiRect* coin : coins) {
    EXPECT_TRUE(coin->Object().ActiveSelf());
    // Measured in the goal's own frame, before another tick moves the coins, and kept per coin
    // because each has its own distance to travel.
    startDistance.push_back(glm::distance(coin->ScreenRect().Center(), counter));
  }
  // Read while the coins are still flying, so the pulse is measured against a counter that has not
  // yet grown.
  const engine::Vector3 restScale = gold->GetTransform().LocalScale();
  for (int i = 0; i < 30; ++i) engine.Tick(kFrame);  // half a second: every coin is on its way
  for (size_t i = 0; i < coins.size(); ++i) {
    EXPECT_TRUE(coins[i]->Object().ActiveSelf());
    // A coin that began 500 pixels away must now be within 300, so each has covered more than two
    // fifths of its way.
    EXPECT_LT(glm::distance(coins[i]->ScreenRect().Center(), counter), startDistance[i] * 0.6f) << i;
  }
  // The peak falls in some frame in between and the counter may have shrunk back by the last one,
  // so the largest value is kept.
  float largestScale = restScale.x;
  for (int i = 0; i < 60; ++i) {  // one second more: past the burst's end, into the pulse
    engine.Tick(kFrame);
    largestScale = std::max(largestScale, gold->GetTransform().LocalScale().x);
  }
  for (engine::UiRect* coin : coins) EXPECT_FALSE(coin->Object().ActiveSelf());
  EXPECT_GT(largestScale, restScale.x * 1.1f) << "the burst's end pulses the counter";
}

TEST_F(EffectsContentTest, TheHudCoinSpinsAndTheTargetCoinStaysGluedOverTheTarget) {
  engine::Transform& hudCoin = engine.ActiveScene().Find("Canvas/LevelPanel/Gold/Coin")->GetTransform();
  const engine::Quaternion before = hudCoin.LocalRotation();
  for (int i = 0; i < 20; ++i) engine.Tick(kFrame);
  EXPECT_NE(hudCoin.LocalRotation(), before);
  engine::SceneObject* target = engine.ActiveScene().Find("Level/Target");
  engine::SceneObject* coin = engine.ActiveScene().Find("Level/TargetCoin");
  ASSERT_TRUE(target && coin);
  EXPECT_TRUE(engine::ApproximatelyEqual(coin->GetTransform().Position(),
                                         target->GetTransform().Position() + engine::Vector3(0, 1.05f, 0)));
  // Moving the target by hand tells following from standing still: a coin left behind would be one
  // unit off after the next frame.
  target->GetTransform().SetPosition(target->GetTransform().Position() + engine::Vector3(1, 0, 0));
  engine.Tick(kFrame);
  EXPECT_TRUE(engine::ApproximatelyEqual(coin->GetTransform().Position(),
                                         target->GetTransform().Position() + engine::Vector3(0, 1.05f, 0)));
  EXPECT_EQ(coin->GetTransform().LocalScale(), engine::Vector3(1, 1, 1)) << "the target's pulse is not followed";
}

TEST_F(EffectsContentTest, TheWinPanelsRewardBarFillsWhenTheLevelIsWonAndEmptiesForTheNext) {
  UIController* hud = engine.ActiveScene().FindFirstActive<UIController>();
  ASSERT_NE(hud, nullptr);
  UI_ProgressBarController* bar = hud->winPanel.rewardBar.Get();
  ASSERT_NE(bar, nullptr);
  engine::UiImage* fill = bar->fillImage.Get();
  ASSERT_NE(fill, nullptr);
  EXPECT_EQ(fill->FillAmount(), 0);
  Level* level = engine.ActiveScene().FindFirstActive<Level>();
  ASSERT_NE(level, nullptr);
  // Each call counts one goal and returns true once the requirement is met. No frame runs in this
  // loop, so the check after it sees the bar right at the win.
  while (!level->TryWin()) {
  }  // goals up to the requirement
  EXPECT_TRUE(bar->IsFilling());
  for (int i = 0; i < 30; ++i) engine.Tick(kFrame);
  EXPECT_GT(fill->FillAmount(), 0.1f);
  EXPECT_LT(fill->FillAmount(), 1);
  level->TryWin();  // a goal past the requirement raises LevelWon again: the fill goes on
  // After the first 30 frames the bar was still short of full, so a fill restarted by the second
  // win would be just as short after these 30. Reaching exactly 1 proves it carried on.
  for (int i = 0; i < 30; ++i) engine.Tick(kFrame);
  EXPECT_EQ(fill->FillAmount(), 1);
  // No tick follows the click, so the bar has to empty within the click itself.
  hud->winPanel.winButton->Click();
  EXPECT_EQ(fill->FillAmount(), 0);
}
