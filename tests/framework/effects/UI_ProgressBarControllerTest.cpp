/*
 * Drives a progress bar through a real engine, frame by frame, and checks the fill amount its
 * image shows. SetFillRate stores the target, Fill starts the movement and Frames advances it. One
 * mode closes a share of the remaining gap each frame; the other follows an easing curve from the
 * shown value to the target over a set time. Fill takes its first step inside the call, using the
 * frame delta of the latest tick, so the fixture ticks once before a test begins.
 */
#include "framework/effects/UI_ProgressBarController.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/ui/UiImage.h"
#include "tests/support/TestLog.h"

using D_Framework::UI_ProgressBarController;
using Easing = UI_ProgressBarController::EasingFunctionType;

namespace {

class UI_ProgressBarControllerTest : public ::testing::Test {
 protected:
  UI_ProgressBarControllerTest() {
    engine::SceneObject& object = engine.CreateObject("Bar");
    image = &object.AddComponent<engine::UiImage>();
    image->SetFillAmount(0);
    bar = &object.AddComponent<UI_ProgressBarController>();
    bar->fillImage = engine::Handle<engine::UiImage>(image);
    Frames(1, delta);  // the starting calls read this frame delta
  }

  void Frames(int count, float frameDelta) {
    for (int i = 0; i < count; ++i) engine.Tick(frameDelta);
  }

  // Declared before the engine, so it is constructed first and destroyed after it, and covers the
  // engine's whole lifetime.
  testing_support::QuietCapture log;
  engine::Engine engine;
  engine::UiImage* image = nullptr;
  UI_ProgressBarController* bar = nullptr;
  // Fifty of these steps make one second; the frame counts in the timed tests are worked out from
  // that.
  float delta = 0.02f;
};

}  // namespace

TEST_F(UI_ProgressBarControllerTest, SetFillRateShowsTheFillAtOnceOnlyWhenForced) {
  bar->SetFillRate(0.5f, false);
  EXPECT_EQ(image->FillAmount(), 0);
  EXPECT_EQ(bar->TargetProgress(), 0.5f);
  bar->SetFillRate(0.5f, true);
  EXPECT_EQ(image->FillAmount(), 0.5f);
  EXPECT_FALSE(bar->IsFilling()) << "setting the rate starts nothing";
}

TEST_F(UI_ProgressBarControllerTest, TheEasedApproachStopsWithinTheToleranceWithoutReachingTheTarget) {
  bar->fillSpeed = 1;
  bar->SetFillRate(1, false);
  bar->Fill(false, 0, Easing::Linear);
  EXPECT_FLOAT_EQ(image->FillAmount(), delta) << "the first step covers speed x delta of the gap, inside the call";
  // Each step takes 0.02 of what is left: 0.02 after the call, then 0.02 + 0.98 * 0.02 = 0.0396.
  const float afterOne = image->FillAmount();
  Frames(1, delta);
  EXPECT_FLOAT_EQ(image->FillAmount(), afterOne + (1 - afterOne) * delta);
  int frames = 0;
  // The cap turns a fill that does not end into a failed check instead of a hanging test.
  while (bar->IsFilling() && frames < 10000) {
    Frames(1, delta);
    ++frames;
  }
  EXPECT_FALSE(bar->IsFilling());
  EXPECT_LE(1 - image->FillAmount(), UI_ProgressBarController::FILL_PRECISION_DELTA);
  EXPECT_LT(image->FillAmount(), 1);
}

TEST_F(UI_ProgressBarControllerTest, AFastApproachLandsInOneStepAndEndsAtTheNext) {
  bar->fillSpeed = 100;  // speed x delta = 2
  bar->SetFillRate(0.7f, false);
  bar->Fill(false, 0, Easing::Linear);
  // The share of 2 has to be capped at 1, or the bar would overshoot to 1.4.
  EXPECT_EQ(image->FillAmount(), 0.7f);
  // The step that lands does not end the fill; the following one finds no gap left and stops.
  EXPECT_TRUE(bar->IsFilling());
  Frames(1, delta);
  EXPECT_FALSE(bar->IsFilling());
}

TEST_F(UI_ProgressBarControllerTest, TheOverTimeFillStartsAtTheStartValueFollowsItsCurveAndLandsExactly) {
  struct Case {
    Easing easing;
    float atHalf;
  };
  for (const Case& c : {Case{Easing::Linear, 0.5f}, Case{Easing::Quadratic, 0.25f}, Case{Easing::Qubic, 0.125f}}) {
    SCOPED_TRACE(static_cast<int>(c.easing));
    // Forcing puts the bar back to 0.2 after the previous case left it at 1; the unforced call
    // then moves only the target.
    bar->SetFillRate(0.2f, true);
    bar->SetFillRate(1, false);
    bar->Fill(true, 1, c.easing);
    EXPECT_EQ(image->FillAmount(), 0.2f) << "the first step leaves the start value";
    Frames(25, delta);  // half a second
    // The curve value scales the distance of 0.8: Linear shows 0.6 at half time, Quadratic 0.4,
    // Qubic 0.3.
    EXPECT_NEAR(image->FillAmount(), 0.2f + c.atHalf * 0.8f, 1e-4f);
    // 51 frames make 1.02 seconds, so rounding in the summed time cannot leave the fill just short
    // of its end.
    Frames(26, delta);
    EXPECT_EQ(image->FillAmount(), 1);
    EXPECT_FALSE(bar->IsFilling());
  }
}

TEST_F(UI_ProgressBarControllerTest, AnOverTimeFillWithoutDurationSetsTheTargetAtItsFirstStep) {
  // Neither value can serve as a divisor for progress, so the fill has to finish within the call.
  for (float duration : {0.0f, -1.0f}) {
    bar->SetFillRate(0, true);
    bar->SetFillRate(0.6f, false);
    bar->Fill(true, duration, Easing::Quadratic);
    EXPECT_EQ(image->FillAmount(), 0.6f);
    EXPECT_FALSE(bar->IsFilling());
  }
}

TEST_F(UI_ProgressBarControllerTest, ANewFillStopsTheRunningOneAndStartsFromWhereItLeftTheBar) {
  bar->SetFillRate(1, false);
  bar->Fill(true, 1, Easing::Linear);
  Frames(10, delta);
  const float reached = image->FillAmount();
  ASSERT_GT(reached, 0.1f);
  bar->SetFillRate(0, false);
  bar->Fill(true, 0.5f, Easing::Linear);
  EXPECT_EQ(image->FillAmount(), reached);
  Frames(5, delta);
  EXPECT_LT(image->FillAmount(), reached) << "the first fill would have gone on upwards";
  // 35 frames are 0.7 seconds, past the new duration of 0.5.
  Frames(30, delta);
  EXPECT_EQ(image->FillAmount(), 0);
}

TEST_F(UI_ProgressBarControllerTest, AForcedRateDuringAFillShowsAtOnceButTheFillKeepsItsTarget) {
  bar->fillSpeed = 3;
  bar->SetFillRate(1, false);
  bar->Fill(false, 0, Easing::Linear);
  Frames(5, delta);
  bar->SetFillRate(0.2f, true);
  EXPECT_EQ(image->FillAmount(), 0.2f);
  // The running fill still heads for the 1 it was started with, although TargetProgress already
  // reports 0.2.
  Frames(300, delta);
  EXPECT_GT(image->FillAmount(), 0.99f);
  EXPECT_EQ(bar->TargetProgress(), 0.2f);
}

TEST_F(UI_ProgressBarControllerTest, WithoutAnImageEachCallLogsOneErrorAndDoesNothing) {
  bar->fillImage = {};
  bar->SetFillRate(0.5f, true);
  bar->Fill(true, 1, Easing::Linear);
  EXPECT_EQ(log.Lines().size(), 2u);
  EXPECT_EQ(log.CountPrefix("UI_ProgressBarController.SetFillRate on \"Bar\": fillImage is not set"), 1);
  EXPECT_EQ(log.CountPrefix("UI_ProgressBarController.Fill on \"Bar\": fillImage is not set"), 1);
  // SetFillRate gives up before storing the 0.5, so the target keeps its initial value.
  EXPECT_EQ(bar->TargetProgress(), 0);
  EXPECT_FALSE(bar->IsFilling());
}
