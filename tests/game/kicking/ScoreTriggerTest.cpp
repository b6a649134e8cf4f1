/*
 * Moves balls into a level's goal and checks what one goal sets off: vibration, gold, score,
 * counts, popup and designer reactions. The fixture builds pools and a level that is won at two
 * goals, so a single goal shows the plain payout and a second one also shows the win. Most tests
 * place a weightless ball in front of the goal and then set its position inside, which leaves the
 * flight out of the result. Gold is read from the stats, the score from the current level.
 */
#include "game/kicking/ScoreTrigger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/haptics/Haptics.h"
#include "tests/game/kicking/BallLoopScene.h"

using namespace ball_loop_test;
using D_Framework::Events::D_EventHandler;
using D_Framework::Events::EventController;
using D_Framework::Events::ObservedEventType;

namespace {

const Vector3 kInGoal{0, 1, 18};
const Vector3 kBeforeGoal{0, 1, 10};

/// Writes what happened, in order, into one list.
struct Journal {
  std::vector<std::string> entries;
  void Won() { entries.push_back("won"); }
};

class ScoreTriggerTest : public BallLoopScene {
 protected:
  ScoreTriggerTest() {
    MakePools(6, 4);
    LevelLayout layout;
    // Two, so that the first goal leaves gold and score readable; winning sets gold back to 0.
    layout.scoreRequirement = 2;
    MakeLevel(layout);
  }

  ScoreTrigger& Goal() { return *Find("Goal").GetComponent<ScoreTrigger>(); }
  /// A ball without gravity before the goal; `Enter` moves it in.
  Ball& Floating() {
    // Gravity goes off before the frame is played, so the ball waits at its place. That frame
    // outside the goal makes the later move a real entry.
    Ball& ball = TakeBall(kBeforeGoal, {0, 1, 20.5f});
    ball.Body()->SetUseGravity(false);
    Frames(1);
    return ball;
  }
  void Enter(Ball& ball) {
    ball.Body()->SetPosition(kInGoal);
    Frames(2);
  }
  std::string GoldPopupText(PooledType type = PooledType::MoneyPopup) {
    // With no popup or several, the count is returned in place of a text, so a failed comparison
    // shows how many there were.
    std::vector<SceneObject*> shown = InUse(type);
    return shown.size() == 1 ? shown[0]->GetComponent<engine::UiText>()->text
                             : "(" + std::to_string(shown.size()) + " popups)";
  }
  int Gold() const { return stats->State().goldCount; }
  int Score() const { return levels->CurrentLevel()->CurrentScore(); }
};

TEST_F(ScoreTriggerTest, AGoalVibratesPaysCountsAndShowsTheGoldWhereTheBallEntered) {
  Ball& ball = Floating();
  Enter(ball);
  EXPECT_TRUE(ball.WasScored());
  EXPECT_EQ(engine::Haptics::PulseCount(), 1);
  EXPECT_EQ(Gold(), 5);
  EXPECT_EQ(store->GetInt(GOLD_COUNT_PREFS_KEY), 5) << "saved";
  EXPECT_EQ(Score(), 1);
  EXPECT_EQ(BallLoopCounts::Current().goals, 1);
  EXPECT_EQ(GoldPopupText(), "+5$");
  EXPECT_EQ(InUseCount(PooledType::EliteMoneyPopup), 0);
}

TEST_F(ScoreTriggerTest, ABallPaysOnceThoughItEntersTwiceOrTwoGoals) {
  SceneObject& second = engine.CreateObject("Second goal");
  // Lies on the level's own goal, so one move enters both volumes. Leaving and coming back then
  // adds a repeated entry, and still only the first may pay.
  second.GetTransform().SetPosition(kInGoal);
  engine::BoxCollider& volume = second.AddComponent<engine::BoxCollider>();
  volume.size = {2, 2, 2};
  volume.isTrigger = true;
  second.AddComponent<ScoreTrigger>();

  Ball& ball = Floating();
  Enter(ball);
  ball.Body()->SetPosition(kBeforeGoal);
  Frames(2);
  Enter(ball);
  EXPECT_EQ(Gold(), 5);
  EXPECT_EQ(Score(), 1);
  EXPECT_EQ(engine::Haptics::PulseCount(), 1);
  EXPECT_EQ(InUseCount(PooledType::MoneyPopup), 1);
  EXPECT_EQ(BallLoopCounts::Current().goals, 1);
}

TEST_F(ScoreTriggerTest, SomethingElseEnteringChangesNothing) {
  // Has a body and a collider like a ball but no ball component, so the trigger must tell them
  // apart by the component.
  SceneObject& crate = engine.CreateObject("Crate");
  engine::Rigidbody& body = crate.AddComponent<engine::Rigidbody>();
  body.useGravity = false;
  crate.AddComponent<engine::SphereCollider>().radius = 0.25f;
  body.SetPosition(kInGoal);
  Frames(2);
  EXPECT_EQ(Gold(), 0);
  EXPECT_EQ(Score(), 0);
  EXPECT_EQ(engine::Haptics::PulseCount(), 0);
  EXPECT_EQ(InUseCount(PooledType::MoneyPopup), 0);
}

TEST_F(ScoreTriggerTest, TheRewardAndTheEliteLookAreAuthored) {
  // Changed after the level was made, so the trigger has to read both values when the ball enters.
  Goal().goldReward = 7;
  Goal().useEliteGoldPopup = true;
  Enter(Floating());
  EXPECT_EQ(Gold(), 7);
  EXPECT_EQ(GoldPopupText(PooledType::EliteMoneyPopup), "+7$");
  EXPECT_EQ(InUseCount(PooledType::MoneyPopup), 0);
}

TEST_F(ScoreTriggerTest, DesignerReactionsRunAfterTheGoldTheProgressAndTheWin) {
  Journal journal;
  EventController::AddListener(ObservedEventType::LevelWon, D_EventHandler::Bind<&Journal::Won>(journal));
  // Notes gold and score as they stand when the reaction runs. The first goal gives 5 and 1; at
  // the second the win comes first, so the reaction finds gold already at 0 and the score at 2.
  Goal().OnBallScored.AddListener([&] {
    journal.entries.push_back("scored gold " + std::to_string(Gold()) + " score " + std::to_string(Score()));
  });
  Enter(Floating());
  Enter(Floating());  // the requirement of 2: LevelWon, which also sets gold back to 0
  EXPECT_EQ(journal.entries, (std::vector<std::string>{"scored gold 5 score 1", "won", "scored gold 0 score 2"}));
  // The journal is a local object, so the listener bound to it must go before the test ends. An
  // equal binding of the same method and object identifies it.
  EventController::RemoveListener(ObservedEventType::LevelWon, D_EventHandler::Bind<&Journal::Won>(journal));
}

TEST_F(ScoreTriggerTest, AShotIntoTheGoalIsStoppedThereAndShowsNoMissPopup) {
  Ball& ball = TakeBall(kBeforeGoal, {0, 1, 20.5f});
  ball.InitializeHitData({0, 0, 0}, 0, 0, 0, 0.6f);
  ball.Hit(false);
  RunFor(1.5);
  EXPECT_TRUE(ball.WasScored());
  // The goal has to end the flight; the counts below check that the same ball is not also booked
  // as a miss.
  EXPECT_FALSE(engine::TweenSystem::Current().IsAlive(ball.TransitionTween()));
  EXPECT_EQ(BallLoopCounts::Current().goals, 1);
  EXPECT_EQ(BallLoopCounts::Current().misses, 0);
  EXPECT_EQ(InUseCount(PooledType::MissPopup), 0);
}

TEST_F(ScoreTriggerTest, AnExhaustedGoldPopupPoolStillPaysEveryGoal) {
  for (int k = 0; k < 6; ++k) {
    Ball& ball = TakeBall(kBeforeGoal);
    ball.Body()->SetUseGravity(false);
    // Side by side from x = -1.5 to 1.5 in steps of 0.6, all inside the goal together. Goals
    // beyond the requirement of two are counted as well.
    ball.Body()->SetPosition(kInGoal + Vector3(static_cast<float>(k) * 0.6f - 1.5f, 0, 0));
  }
  Frames(2);
  EXPECT_EQ(BallLoopCounts::Current().goals, 6);
  EXPECT_EQ(InUseCount(PooledType::MoneyPopup), 4) << "the pool's four popups, then nothing";
  EXPECT_EQ(ErrorCount(), 0);
}

}  // namespace
