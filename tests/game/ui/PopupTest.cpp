/*
 * Follows the gold, target-hit and miss popups from placement to return. A popup is reset, given a
 * text and a position, and launched; its tweens then run on game time, and when they are done it
 * deactivates its object, which is how it goes back to a pool. The tests use no pool and read the
 * return from the active flag. Most of them look one frame before and right at a moment worked out
 * from the tween durations.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/ui/MissPopup.h"
#include "game/ui/MoneyPopup.h"
#include "game/ui/TargetHitPopup.h"
#include "tests/game/ui/HudTestScene.h"
#include "tests/support/TestLog.h"

using engine::SceneObject;
using engine::UiRect;
using engine::UiText;
using engine::Vector2;
using engine::Vector3;

namespace {

class PopupTest : public hud_test::HudScene {
 protected:
  // The name also becomes the label's first text, which the text test uses to see that the miss
  // popup keeps its own.
  template <class Popup>
  Popup& MakePopup(const char* name) {
    return AddLabelObject(name).AddComponent<Popup>();
  }
  MoneyPopup& MakeMoneyPopup() {
    MoneyPopup& popup = MakePopup<MoneyPopup>("MoneyPopup");
    // The end value is an offset from where the popup stands at launch, not a place on the canvas:
    // from (100, 200) it ends at (100, 350).
    popup.transitionData.endValue = {0, 150};
    popup.transitionData.transitionDuration = 1;
    popup.fadeTransitionData.endValue = 0;
    // Half as long as the move, so the popup is fully transparent while it is still travelling.
    popup.fadeTransitionData.transitionDuration = 0.5f;
    return popup;
  }
  TargetHitPopup& MakeTargetPopup() {
    TargetHitPopup& popup = MakePopup<TargetHitPopup>("TargetPopup");
    popup.scaleTransitionData.startValue = 0;
    popup.scaleTransitionData.endValue = 1;
    // One step takes 0.2 s. The hold between growing and shrinking is not set here and keeps its
    // default, the 0.75 s used in the timings below.
    popup.scaleTransitionData.transitionDuration = 0.2f;
    return popup;
  }
  static UiRect& Rect(engine::Component& popup) { return *popup.GetComponent<UiRect>(); }
  static UiText& Label(engine::Component& popup) { return *popup.GetComponent<UiText>(); }
  // Angles are read back between 0 and 360 degrees, so a roll of -5 appears as 355.
  static float RollDegrees(engine::Component& popup) { return popup.GetTransform().EulerAngles().z; }
};

void ExpectNear(const Vector2& actual, const Vector2& expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
}

}  // namespace

TEST_F(PopupTest, SetPositionMapsTheCamerasPixelsOntoTheCanvasMeasuredFromItsCentre) {
  // Canvas 1080 x 1920 units on 540 x 960 pixels: pixel (270, 480) is the centre, (540, 960)
  // the top-right corner, i.e. (540, 960) units from the centre.
  engine::Camera& camera = AddCamera();
  MoneyPopup& popup = MakeMoneyPopup();
  struct Case {
    Vector2 pixel;
    Vector2 anchored;
  };
  // The canvas has two units to a pixel. Pixel (405, 240) is (135, -240) from the centre, which
  // gives (270, -480).
  for (Case c : {Case{{270, 480}, {0, 0}}, Case{{540, 960}, {540, 960}}, Case{{0, 0}, {-540, -960}},
                 Case{{405, 240}, {270, -480}}}) {
    // The depth of 7 is arbitrary: a point anywhere along the pixel's ray projects back to that
    // pixel.
    Vector3 world = camera.ScreenPointToRay(c.pixel).GetPoint(7);
    popup.SetPosition(world);
    ExpectNear(Rect(popup).AnchoredPosition(), c.anchored, 2e-2f);
  }
  popup.SetPosition({0, 0, 25});  // dead ahead: the centre of the view
  EXPECT_EQ(Rect(popup).AnchoredPosition(), Vector2(0, 0));
}

TEST_F(PopupTest, APopupMadeBeforeTheCameraFindsItWhenPlaced) {
  // Pools are built at start-up, possibly before the camera comes alive.
  testing_support::QuietCapture log;
  MoneyPopup& popup = MakeMoneyPopup();
  Rect(popup).SetAnchoredPosition({12, 34});
  // Without a camera the call reports one error and leaves the popup where it was.
  popup.SetPosition({0, 0, 10});
  EXPECT_EQ(Rect(popup).AnchoredPosition(), Vector2(12, 34));
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "MoneyPopup on \"Canvas/MoneyPopup\": SetPosition needs a main camera"),
            1);
  AddCamera();
  // Half of the 60 degree view is 30 degrees, and 10 * tan(30°) = 5.7735, so the point lies on the
  // upper edge, 960 units above the centre.
  popup.SetPosition({0, 5.7735027f, 10});  // the top edge of the view
  ExpectNear(Rect(popup).AnchoredPosition(), {0, 960}, 2e-2f);
}

TEST_F(PopupTest, TextValues) {
  MoneyPopup& money = MakeMoneyPopup();
  TargetHitPopup& target = MakeTargetPopup();
  MissPopup& miss = MakePopup<MissPopup>("Miss!");
  struct Case {
    PopupValue value;
    const char* money;
    const char* target;
  };
  // Whole numbers appear without decimals, and text is accepted as well as numbers. The gold popup
  // puts its signs around either kind.
  const Case cases[] = {
      {5, "+5$", "5"}, {0, "+0$", "0"}, {2.5f, "+2.5$", "2.5"}, {std::string_view("WOW"), "+WOW$", "WOW"}};
  for (const Case& c : cases) {
    money.SetTextValue(c.value);
    target.SetTextValue(c.value);
    miss.SetTextValue(c.value);
    EXPECT_EQ(Label(money).text, c.money);
    EXPECT_EQ(Label(target).text, c.target);
    EXPECT_EQ(Label(miss).text, "Miss!");  // the template's own text stays
  }
}

TEST_F(PopupTest, AMoneyPopupMovesAndFadesAndIsGivenBackAfterTheLongerTween) {
  AddCamera();
  MoneyPopup& popup = MakeMoneyPopup();
  // An odd colour with a low alpha, to show that the reset touches the alpha alone.
  Label(popup).color = {1, 0.8f, 0, 0.3f};
  popup.ResetPopupState();
  EXPECT_EQ(Label(popup).color.a, 1.0f);
  EXPECT_EQ(Label(popup).color.g, 0.8f);  // only the alpha is reset
  Rect(popup).SetAnchoredPosition({100, 200});
  popup.Launch();

  // This fixture runs no frame of its own, so game time equals the time since launch.
  RunUntil(0.25);  // the fade eases out-cubic over 0.5 s: 1 - (1 - 0.5)^3 of the way
  EXPECT_NEAR(Label(popup).Alpha(), 0.125f, 1e-4f);
  RunUntil(0.5);
  EXPECT_EQ(Label(popup).Alpha(), 0.0f);
  EXPECT_GT(Rect(popup).AnchoredPosition().y, 200);
  EXPECT_LT(Rect(popup).AnchoredPosition().y, 350);
  // The fade ended at 0.5, but the popup must stay active until the 1 s move is over too.
  RunUntil(0.95);
  EXPECT_TRUE(popup.Object().ActiveSelf());
  RunUntil(1.0);
  EXPECT_FALSE(popup.Object().ActiveSelf());
  EXPECT_EQ(Rect(popup).AnchoredPosition(), Vector2(100, 350));
}

TEST_F(PopupTest, AMissPopupMovesAndFadesLikeTheGoldPopup) {
  MissPopup& popup = MakePopup<MissPopup>("Miss");
  popup.transitionData.endValue = {-40, 60};
  popup.transitionData.transitionDuration = 0.4f;
  // Here the fade is the longer tween, the reverse of the gold popup's test, so the return has to
  // wait for 0.8 and not for the end of the move. It also ends at an alpha other than 0.
  popup.fadeTransitionData.endValue = 0.25f;
  popup.fadeTransitionData.transitionDuration = 0.8f;
  popup.ResetPopupState();
  popup.Launch();
  RunUntil(0.4);
  EXPECT_EQ(Rect(popup).AnchoredPosition(), Vector2(-40, 60));
  EXPECT_TRUE(popup.Object().ActiveSelf());
  RunUntil(0.8);
  EXPECT_EQ(Label(popup).Alpha(), 0.25f);
  EXPECT_FALSE(popup.Object().ActiveSelf());
}

TEST_F(PopupTest, APopupLaunchedAgainAfterItsReturnStartsFromItsResetState) {
  MoneyPopup& money = MakeMoneyPopup();
  TargetHitPopup& target = MakeTargetPopup();
  // The second round starts from what the first one left behind, a transparent label and a zero
  // scale, and must look the same.
  for (int round = 0; round < 2; ++round) {
    money.Object().SetActive(true);
    target.Object().SetActive(true);
    money.ResetPopupState();
    target.ResetPopupState();
    EXPECT_EQ(Label(money).Alpha(), 1.0f) << "round " << round;
    EXPECT_EQ(target.GetTransform().LocalScale(), Vector3(0, 0, 0)) << "round " << round;
    Rect(money).SetAnchoredPosition({0, 0});
    money.Launch();
    target.Launch();
    Frames(1);
    // After one frame the fade is a tenth through its 0.5 s: 0.9^3 = 0.729 is left.
    EXPECT_GT(Label(money).Alpha(), 0.5f) << "round " << round;
    EXPECT_GT(target.GetTransform().LocalScale().x, 0.0f) << "round " << round;
    EXPECT_LT(target.GetTransform().LocalScale().x, 0.5f) << "round " << round;
    // 30 frames are 1.5 s, longer than the gold popup's 1 s and the target popup's 0.2 + 0.75 +
    // 0.2 = 1.15 s.
    Frames(30);
    EXPECT_FALSE(money.Object().ActiveSelf());
    EXPECT_FALSE(target.Object().ActiveSelf());
    EXPECT_EQ(Label(money).Alpha(), 0.0f);
  }
}

TEST_F(PopupTest, ATargetPopupGrowsHoldsAndShrinksForTwiceItsStepPlusTheDelayWobblingInHalfSteps) {
  TargetHitPopup& popup = MakeTargetPopup();
  popup.ResetPopupState();
  popup.Launch();
  // Wobble steps of 0.1 s: +5, -5 (355), +5, then the same way back.
  const std::pair<double, float> rolls[] = {{0.1, 5}, {0.2, 355}, {0.3, 5}, {0.4, 355}, {0.5, 5}};
  for (auto [time, degrees] : rolls) {
    RunUntil(time);
    EXPECT_NEAR(RollDegrees(popup), degrees, 1e-3f) << "at " << time << " s";
    // The exact comparison holds because the time comes from the same literal in the table.
    if (time == 0.2) {
      EXPECT_EQ(popup.GetTransform().LocalScale(), Vector3(1, 1, 1));
    }
  }
  RunUntil(0.95);  // held until 0.2 + 0.75, then shrinking
  EXPECT_EQ(popup.GetTransform().LocalScale(), Vector3(1, 1, 1));
  RunUntil(1.1);
  EXPECT_TRUE(popup.Object().ActiveSelf());
  EXPECT_LT(popup.GetTransform().LocalScale().x, 1.0f);
  RunUntil(1.15);
  EXPECT_FALSE(popup.Object().ActiveSelf());
  EXPECT_EQ(popup.GetTransform().LocalScale(), Vector3(0, 0, 0));
  // The angle at which the wobble stops is not prescribed; it only has to stay the same.
  const float stoppedAt = RollDegrees(popup);
  Frames(10);  // the wobble stopped with the popup
  EXPECT_EQ(RollDegrees(popup), stoppedAt);
  EXPECT_EQ(tweens.LiveCount(), 0);
}

TEST_F(PopupTest, ALaunchDuringARunningAnimationReplacesIt) {
  MoneyPopup& money = MakeMoneyPopup();
  TargetHitPopup& target = MakeTargetPopup();
  money.Launch();
  target.Launch();
  RunUntil(0.5);
  money.ResetPopupState();
  money.Launch();
  target.Launch();
  // The first launches would have ended at 1.0 and 1.15. The second ones began at 0.5 and end at
  // 1.5 and 1.65.
  RunUntil(1.3);  // the first launches would have ended by now
  EXPECT_TRUE(money.Object().ActiveSelf());
  EXPECT_TRUE(target.Object().ActiveSelf());
  RunUntil(1.65);
  EXPECT_FALSE(money.Object().ActiveSelf());
  EXPECT_FALSE(target.Object().ActiveSelf());
  Frames(5);
  EXPECT_EQ(tweens.LiveCount(), 0);  // no wobble left behind
}

TEST_F(PopupTest, APopupWithoutALabelSaysSoAndGoesBackToItsPoolAtLaunch) {
  testing_support::QuietCapture log;
  SceneObject& object = canvasObject.CreateChild("Bare");
  object.AddComponent<UiRect>();
  MoneyPopup& popup = object.AddComponent<MoneyPopup>();
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "MoneyPopup on \"Canvas/Bare\": no UiText on the same object"), 1);
  // With no label there is nothing to fade or write to, yet each call must get through. Launch
  // then deactivates the object at once, without a frame being run.
  popup.ResetPopupState();
  popup.SetTextValue(3);
  popup.Launch();
  EXPECT_FALSE(object.ActiveSelf());
}
