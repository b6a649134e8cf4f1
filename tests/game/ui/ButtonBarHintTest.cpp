/*
 * Tests the upgrade button, the progress bar and the two tutorial hints as widgets built in code
 * on the shared HUD scene. A button test first gives the button a level and price through
 * UpdateState and then an amount of gold through UpdateButtonClickability, because the first fixes
 * the cost that the second compares with the gold. The bar and hint tests start something, advance
 * the engine and read back what is on screen: a fill amount, a scale, a roll or an alpha. RunUntil
 * takes a moment on the scene's clock, not a further duration, so the times within one test must
 * rise.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/ui/CursorHandController.h"
#include "game/ui/ProgressBar.h"
#include "game/ui/TapTextController.h"
#include "game/ui/UpgradeButton.h"
#include "platform/core/Format.h"
#include "platform/ui/UiImage.h"
#include "tests/game/ui/HudTestScene.h"
#include "tests/support/TestLog.h"

using engine::SceneObject;
using engine::UiImage;
using engine::UiText;
using engine::Vector3;

// ---- UpgradeButton: labels, cost and clickability ----

namespace {

// Holds one fully wired UpgradeButton that has not yet been given a state, so each test starts
// with a button that does not know its price.
class UpgradeButtonTest : public hud_test::HudScene {
 protected:
  // Builds the button object with a child for each graphic, then adds UpgradeButton while the
  // object is inactive. The creation step waits for the activation at the end and so finds
  // visualElements already filled in.
  UpgradeButtonTest() {
    SceneObject& object = canvasObject.CreateChild("Force");
    object.AddComponent<engine::UiRect>();
    uiButton = &object.AddComponent<engine::UiButton>();
    auto image = [&](const char* name) { return &object.CreateChild(name).AddComponent<UiImage>(); };
    auto text = [&](const char* name) { return &object.CreateChild(name).AddComponent<UiText>(); };
    UpgradeButton::UpgradeButtonVisualElements visuals;
    visuals.selfImage = image("Self");
    visuals.iconImage = image("Icon");
    visuals.moneyTabImage = image("MoneyTab");
    visuals.moneyTabIconImage = image("MoneyTabIcon");
    visuals.upgradeStatNameText = text("Name");
    visuals.upgradeLevelText = text("Level");
    visuals.upgradePriceText = text("Price");
    visuals.iconImage->color = {0.2f, 0.5f, 0.9f, 1};  // an authored tint
    object.SetActive(false);
    button = &object.AddComponent<UpgradeButton>();
    button->visualElements = visuals;
    object.SetActive(true);
  }
  std::string LevelText() const { return button->visualElements.upgradeLevelText->text; }
  std::string PriceText() const { return button->visualElements.upgradePriceText->text; }
  /// Whether the button takes clicks, checked against what its seven graphics show.
  bool Clickable() const {
    // The tests call this right after UpdateButtonClickability, which brings the colours in line
    // with the interactable flag. The colour checks are EXPECTs, so a wrong colour is reported and
    // the flag is still returned.
    const UpgradeButton::UpgradeButtonVisualElements& v = button->visualElements;
    const float alpha = uiButton->interactable ? 1.0f : 0.85f;
    // The expected colour is plain white with only the alpha varying, so the blue tint the
    // constructor gives the icon must have been replaced by the time this is checked.
    const engine::Color shown{1, 1, 1, alpha};
    EXPECT_EQ(v.selfImage->color, shown);
    EXPECT_EQ(v.iconImage->color, shown);
    EXPECT_EQ(v.moneyTabImage->color, shown);
    EXPECT_EQ(v.moneyTabIconImage->color, shown);
    EXPECT_EQ(v.upgradeStatNameText->color, shown);
    EXPECT_EQ(v.upgradeLevelText->color, shown);
    EXPECT_EQ(v.upgradePriceText->color, shown);
    return uiButton->interactable;
  }

  engine::UiButton* uiButton = nullptr;
  UpgradeButton* button = nullptr;
};

}  // namespace

TEST_F(UpgradeButtonTest, StateShowsTheLevelFromOneThePriceAndSetsTheCost) {
  struct Case {
    int32_t level;
    float price;
    const char* levelText;
    const char* priceText;
    int32_t cost;
    bool max;
  };
  // The shown level is the stored one plus one, and the cost is the price with its fraction cut
  // off: level 2 at 12.7 shows "Level 3" and "12.7" but costs 12. A price of -1 marks the maximum
  // level. The last row needs the addition done in more than 32 bits, since 2147483647 + 1 does
  // not fit an int32_t.
  const Case cases[] = {
      {0, 10, "Level 1", "10", 10, false},
      {2, 12.7f, "Level 3", "12.7", 12, false},
      {4, -1, "Level 5", "MAX", -1, true},
      {1, 0.5f, "Level 2", "0.5", 0, false},
      {std::numeric_limits<int32_t>::max(), 3, "Level 2147483648", "3", 3, false},
  };
  // All cases go through the same button, so the row after the -1 price also shows that a normal
  // price clears the maximum-level state.
  for (const Case& c : cases) {
    button->UpdateState(c.level, c.price);
    EXPECT_EQ(LevelText(), c.levelText);
    EXPECT_EQ(PriceText(), c.priceText);
    EXPECT_EQ(button->CurrentUpgradeGoldCost(), c.cost) << c.priceText;
    EXPECT_EQ(button->IsMaxLevel(), c.max) << c.priceText;
  }
}

TEST_F(UpgradeButtonTest, PricesTruncateTowardZeroAndOutOfRangeGivesTheSmallestInteger) {
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  // In C++, converting a float whose truncated value does not fit the integer type is undefined,
  // so PriceToCost has to test the range before it casts. The rows sit on both sides of each
  // limit: -2^31 itself fits, while 2^31, the next float below -2^31, the infinities and NaN all
  // give kMin.
  const std::pair<float, int32_t> cases[] = {
      {12.7f, 12},
      {-1, -1},
      {-12.7f, -12},
      {0.99f, 0},
      {2147483520.0f, 2147483520},  // the largest float below 2^31
      {-2147483648.0f, kMin},
      {2147483648.0f, kMin},
      {-2147483904.0f, kMin},
      {std::numeric_limits<float>::infinity(), kMin},
      {-std::numeric_limits<float>::infinity(), kMin},
      {std::nanf(""), kMin},
  };
  for (auto [price, cost] : cases) EXPECT_EQ(UpgradeButton::PriceToCost(price), cost) << price;
}

TEST_F(UpgradeButtonTest, NoTapIsTakenBeforeTheButtonKnowsItsPrice) {
  // Its cost is 0 until the first state: a tap then would buy the upgrade for nothing.
  EXPECT_FALSE(uiButton->interactable);
  button->UpdateButtonClickability(0);
  EXPECT_FALSE(Clickable());
  button->UpdateButtonClickability(500);
  EXPECT_FALSE(Clickable());
  button->UpdateState(0, 0);  // a free step, once announced, is clickable
  EXPECT_FALSE(uiButton->interactable) << "the state alone leaves clickability to the gold event";
  button->UpdateButtonClickability(0);
  EXPECT_TRUE(Clickable());
}

TEST_F(UpgradeButtonTest, ClickableExactlyWhenTheGoldCoversTheCostBelowTheMaximum) {
  button->UpdateState(0, 10);
  button->UpdateButtonClickability(9);
  EXPECT_FALSE(Clickable());
  button->UpdateButtonClickability(10);
  EXPECT_TRUE(Clickable());

  // The fraction is dropped before the comparison, so 12 gold buys an upgrade labelled 12.7.
  button->UpdateState(1, 12.7f);
  button->UpdateButtonClickability(12);
  EXPECT_TRUE(Clickable());
  button->UpdateButtonClickability(11);
  EXPECT_FALSE(Clickable());

  // At the maximum level the cost is -1, which every amount in this loop covers. The gold
  // comparison alone would enable the button, so the maximum has to be ruled out separately.
  button->UpdateState(4, -1);
  for (int32_t gold : {0, 1, 1000, std::numeric_limits<int32_t>::max()}) {
    button->UpdateButtonClickability(gold);
    EXPECT_FALSE(Clickable()) << gold;
  }
}

TEST_F(UpgradeButtonTest, APriceThatWouldPayTheBuyerIsRefusedWithOneErrorLineAndNeverClickable) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  // Each of these would turn into a cost that any balance covers: -0.5 truncates to 0, -12.7 to
  // -12, and the infinities, NaN and values from 2^31 up become the smallest integer. The value -2
  // shows that -1 is the only negative price with a meaning.
  const float refused[] = {-12.7f, -0.5f, -2, kInf, -kInf, std::nanf(""), 2147483648.0f, 3e9f};
  for (float price : refused) {
    // A new capture for each price makes the count below cover this one call. The count is an
    // ASSERT because the next lines index the first entry.
    testing_support::QuietCapture log;
    button->UpdateState(1, price);
    ASSERT_EQ(log.Lines().size(), 1u) << price;
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
    EXPECT_NE(log.Lines()[0].text.find("refused the price " + engine::ToText(price)), std::string::npos)
        << log.Lines()[0].text;
    EXPECT_TRUE(button->IsPriceRefused());
    for (int32_t gold : {0, 1000, std::numeric_limits<int32_t>::max()}) {
      button->UpdateButtonClickability(gold);
      EXPECT_FALSE(Clickable()) << price << " at " << gold;
    }
  }
  testing_support::QuietCapture log;
  button->UpdateState(1, 0);  // a price of its own clears the refusal
  button->UpdateButtonClickability(0);
  EXPECT_TRUE(Clickable());
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(UpgradeButtonTest, TheDimmedAlphaIsTheAuthoredOneCopiedAtCreation) {
  // The creation step copies inactiveAlphaValue into visualElements, and dimming reads that copy.
  // A different alpha has to be set before the object is activated.
  EXPECT_EQ(button->visualElements.InactiveAlphaValue(), 0.85f);
  button->inactiveAlphaValue = 0.3f;  // after creation: not read again
  button->UpdateState(0, 5);
  button->UpdateButtonClickability(0);
  EXPECT_EQ(button->visualElements.selfImage->color.a, 0.85f);
}

// ---- ProgressBar ----

namespace {

// Holds a ProgressBar over an image that starts empty and fills horizontally. Nothing moves until
// Step ticks the engine.
class ProgressBarTest : public hud_test::HudScene {
 protected:
  ProgressBarTest() {
    SceneObject& object = canvasObject.CreateChild("Bar");
    fill = &object.AddComponent<UiImage>();
    fill->fillMethod = engine::FillMethod::Horizontal;
    fill->SetFillAmount(0);
    bar = &object.AddComponent<ProgressBar>();
    bar->fillImage = fill;
  }
  // Ticks the engine directly with a chosen delta, so the fill after a given number of frames can
  // be worked out by hand.
  void Step(float delta, int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.Tick(delta);
  }
  UiImage* fill = nullptr;
  ProgressBar* bar = nullptr;
};

}  // namespace

TEST_F(ProgressBarTest, EachFrameClosesFillSpeedTimesDeltaOfTheRemainingGap) {
  bar->SetTargetProgress(0.5f);
  Step(0.02f);
  // With the default fill speed the first frame closes 0.02 of the 0.5 gap, which gives 0.01. The
  // next closes 0.02 of the remaining 0.49 and reaches 0.0198. The gap shrinks by a factor of 0.98
  // a frame, so after 202 frames about 0.008 is left.
  EXPECT_FLOAT_EQ(fill->FillAmount(), 0.01f);
  Step(0.02f);
  EXPECT_FLOAT_EQ(fill->FillAmount(), 0.01f + 0.49f * 0.02f);
  Step(0.02f, 200);
  EXPECT_GT(fill->FillAmount(), 0.49f);
  EXPECT_LE(fill->FillAmount(), 0.5f);  // never past the target
}

TEST_F(ProgressBarTest, ResetEmptiesAtOnceAndALargeStepJumpsToTheTarget) {
  // A speed of 50 times a delta of 0.02 is 1, the whole gap, so a single frame lands exactly on
  // the target.
  bar->fillSpeed = 50;
  bar->SetTargetProgress(0.75f);
  Step(0.02f);
  EXPECT_EQ(fill->FillAmount(), 0.75f);
  bar->ResetProgress();
  // Read without a Step in between: the reset writes the image itself and does not wait for the
  // next frame. It clears the target too, or the bar would start filling again.
  EXPECT_EQ(fill->FillAmount(), 0.0f);
  EXPECT_EQ(bar->TargetProgress(), 0.0f);
  bar->SetTargetProgress(1.4f);  // beyond full: the bar shows full
  Step(0.02f);
  EXPECT_EQ(fill->FillAmount(), 1.0f);
  // Only the displayed fill is limited to 1; the target is kept as it was given.
  EXPECT_EQ(bar->TargetProgress(), 1.4f);
}

// ---- CursorHandController and TapTextController ----

namespace {

const Vector3 kClickPose{0, 0, 20};
// Written as 340 and not -20 because HandRoll compares it with the Euler angle read back from the
// transform.
const Vector3 kRestPose{0, 0, 340};

// Holds the tutorial hand and the tap text under one panel. Both are configured while inactive, so
// their creation steps see the poses and the fade data.
class HintTest : public hud_test::HudScene {
 protected:
  HintTest() {
    SceneObject& panel = canvasObject.CreateChild("Tutorial");
    engine::UiRect& panelRect = panel.AddComponent<engine::UiRect>();
    panelRect.SetAnchorMin({0, 0});
    panelRect.SetAnchorMax({1, 1});
    panelRect.SetSizeDelta({0, 0});
    SceneObject& handObject = panel.CreateChild("Hand");
    handObject.AddComponent<engine::UiRect>();
    handObject.AddComponent<UiImage>();
    handObject.SetActive(false);
    hand = &handObject.AddComponent<CursorHandController>();
    hand->rotationTransitionData.startValue = kClickPose;
    hand->rotationTransitionData.endValue = kRestPose;
    handObject.SetActive(true);

    SceneObject& hintObject = AddLabelObject("TapText", &panel);
    hintObject.SetActive(false);
    hint = &hintObject.AddComponent<TapTextController>();
    // Start alpha, end alpha and seconds for one fade: from 0 to 1 in half a second.
    hint->tapTextFadeData = {0, 1, 0.5f};
    hintObject.SetActive(true);
  }
  // The hand is hidden by scaling it to 0, not by deactivating its object, so scale 1 means shown
  // and 0 means hidden.
  float HandScale() const { return hand->GetTransform().LocalScale().x; }
  float HandRoll() const { return hand->GetTransform().EulerAngles().z; }
  float HintAlpha() const { return hint->GetComponent<UiText>()->Alpha(); }

  CursorHandController* hand = nullptr;
  TapTextController* hint = nullptr;
};

}  // namespace

TEST_F(HintTest, TheHandStartsHiddenAndTheHintTransparent) {
  EXPECT_EQ(HandScale(), 0.0f);
  EXPECT_EQ(HintAlpha(), 0.0f);
}

TEST_F(HintTest, TheRoutineOfTwoSecondsTurnsEvery035AndHidesAt21InTheClickPose) {
  hand->ResetTutorialHandPosition();
  hand->LaunchStartTutorialSequence(2);
  EXPECT_EQ(HandScale(), 1.0f);
  // Turns end at multiples of 0.35 s and alternate between the poses. At 1.75 s the two seconds
  // are not yet over, so a sixth turn runs, and the hand hides at 6 × 0.35 = 2.1 s.
  const std::pair<double, Vector3> poses[] = {
      {0.35, kClickPose}, {0.7, kRestPose}, {1.05, kClickPose}, {1.4, kRestPose}, {1.75, kClickPose}};
  for (auto [time, pose] : poses) {
    RunUntil(time);
    EXPECT_NEAR(HandRoll(), pose.z, 0.05f) << "at " << time << " s";
    EXPECT_EQ(HandScale(), 1.0f) << "at " << time << " s";
  }
  RunUntil(2.05);
  EXPECT_EQ(HandScale(), 1.0f);
  RunUntil(2.1);
  EXPECT_EQ(HandScale(), 0.0f);
  Frames(3);
  EXPECT_NEAR(HandRoll(), kClickPose.z, 1e-3f);  // the last turn to rest does not undo the click pose
}

TEST_F(HintTest, TheUpgradeHintPlaysOnceUntilItsFlagIsCleared) {
  hand->LaunchUpgradeTutorialSequence(2);
  EXPECT_TRUE(hand->UpgradeTapRoutinePlayed());
  RunUntil(2.1);
  ASSERT_EQ(HandScale(), 0.0f);
  // The flag is set at launch and outlasts the routine, so this second launch does nothing even
  // though the hand is already hidden. Only ResetUpgradeRoutineFlag allows another run.
  hand->LaunchUpgradeTutorialSequence(2);
  EXPECT_EQ(HandScale(), 0.0f);
  hand->ResetUpgradeRoutineFlag();
  hand->LaunchUpgradeTutorialSequence(2);
  EXPECT_EQ(HandScale(), 1.0f);
}

TEST_F(HintTest, PlacingTheHandSetsItsPoseAtOnceEvenWhileHidden) {
  // Placing the hand gives it the rest pose, while the reset further down returns it to the origin
  // in the click pose.
  hand->SetTutorialHandPosition({120, -300, 0});
  EXPECT_EQ(HandScale(), 0.0f);
  EXPECT_NEAR(HandRoll(), kRestPose.z, 1e-3f);
  EXPECT_EQ(hand->GetTransform().LocalPosition(), Vector3(120, -300, 0));
  EXPECT_EQ(hand->GetComponent<engine::UiRect>()->AnchoredPosition(), engine::Vector2(120, -300));
  Frames(1);  // the layout keeps the placement
  EXPECT_EQ(hand->GetTransform().LocalPosition(), Vector3(120, -300, 0));
  hand->ResetTutorialHandPosition();
  EXPECT_EQ(hand->GetTransform().LocalPosition(), Vector3(0, 0, 0));
  EXPECT_NEAR(HandRoll(), kClickPose.z, 1e-3f);
}

TEST_F(HintTest, TheTapHintFadesInHoldsAndFadesOutOverItsVisibility) {
  // A leftover alpha shows that EnableTapText starts again from the fade's start value and not
  // from the current one.
  hint->GetComponent<UiText>()->SetAlpha(0.6f);
  hint->EnableTapText(3);
  EXPECT_EQ(HintAlpha(), 0.0f);
  RunUntil(0.25);
  // Halfway through the fade a linear one would be at exactly 0.5, so this needs an ease that
  // starts fast.
  EXPECT_GT(HintAlpha(), 0.5f);
  RunUntil(0.5);
  EXPECT_EQ(HintAlpha(), 1.0f);
  // The visibility of 3 s includes both fades: 0.5 s in, 2 s of hold and 0.5 s out, so the fade
  // out begins here.
  RunUntil(2.5);
  EXPECT_EQ(HintAlpha(), 1.0f);
  RunUntil(2.75);
  EXPECT_LT(HintAlpha(), 1.0f);
  EXPECT_GT(HintAlpha(), 0.0f);
  RunUntil(3.0);
  EXPECT_EQ(HintAlpha(), 0.0f);
  EXPECT_EQ(tweens.LiveCount(), 0);
}

TEST_F(HintTest, AVisibilityShorterThanBothFadesPlaysTheFadesWithoutAHold) {
  // Taking both fades from a visibility of 0 would leave a hold of -1 s. It counts as no hold, and
  // the hint lasts the 1 s of its fades.
  hint->EnableTapText(0);
  RunUntil(0.5);
  EXPECT_EQ(HintAlpha(), 1.0f);
  RunUntil(1.0);
  EXPECT_EQ(HintAlpha(), 0.0f);
}

TEST_F(HintTest, ANewTapHintReplacesOneUnderWay) {
  hint->EnableTapText(3);
  RunUntil(1.0);
  // The first hint would hold until 2.5 s. The new one starts at 1.0 s and has room only for its
  // two fades, so it ends at 2.0 s.
  hint->EnableTapText(1);
  EXPECT_EQ(HintAlpha(), 0.0f);
  RunUntil(2.0);  // the new sequence has ended; the old one would still hold at 1
  EXPECT_EQ(HintAlpha(), 0.0f);
  EXPECT_EQ(tweens.LiveCount(), 0);
}
