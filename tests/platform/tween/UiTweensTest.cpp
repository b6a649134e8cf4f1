/*
 * Checks the tween helpers for UI elements by ticking an engine in quarter-second frames and
 * reading the elements back. A popup with a rect and a label serves every test, covering a joined
 * move and fade, alpha-only changes, and the end of a fade when its object is destroyed.
 */
#include "platform/tween/UiTweens.h"

#include <gtest/gtest.h>

#include "platform/tween/TweenSystem.h"
#include "platform/ui/UiGroup.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiText.h"

using namespace engine;

namespace {
constexpr float kFrame = 0.25f;

// The order of the members matters: each initialiser uses one declared above it. rect and label
// live on popup and are gone once it is destroyed.
class UiTweenTest : public ::testing::Test {
 protected:
  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine.Tick(kFrame);
  }
  Engine engine;
  TweenSystem& tweens = engine.System<TweenSystem>();
  SceneObject& popup = engine.CreateObject("Popup");
  UiRect& rect = popup.AddComponent<UiRect>();
  UiText& label = popup.AddComponent<UiText>();
};
}  // namespace

TEST_F(UiTweenTest, MoveJoinedWithAFadeEndsWithTheLongerAndGivesThePopupBack) {
  // A money popup: a 1 s move up by 100 with a 0.5 s out-cubic fade to 0 joined to it.
  rect.SetAnchoredPosition({10, 20});
  TweenSequence seq = tweens.Sequence();
  // The target is fixed here as (10, 120), so a quarter of the way gives y = 20 + 25 = 45.
  seq.Append(TweenAnchoredPosition(rect, rect.AnchoredPosition() + Vector2(0, 100), 1).SetEase(Ease::Linear));
  seq.Join(TweenAlpha(label, 0, 0.5f).SetEase(Ease::OutCubic));
  seq.OnComplete([this] { popup.SetActive(false); });
  Frames(1);
  EXPECT_EQ(rect.AnchoredPosition(), Vector2(10, 45));
  EXPECT_FLOAT_EQ(label.Alpha(), 0.125f);  // out-cubic at 1/2: 1 - 0.875
  Frames(1);
  EXPECT_EQ(label.Alpha(), 0.0f);
  EXPECT_TRUE(popup.ActiveSelf());
  Frames(2);
  EXPECT_EQ(rect.AnchoredPosition(), Vector2(10, 120));
  EXPECT_FALSE(popup.ActiveSelf());
}

// Red and blue are compared exactly, since a fade may write alpha alone.
TEST_F(UiTweenTest, ImageAndGroupAlphaFadeKeepingTheColour) {
  UiImage& image = popup.AddComponent<UiImage>();
  UiGroup& group = popup.AddComponent<UiGroup>();
  image.color = {0.2f, 0.4f, 0.6f, 1};
  TweenAlpha(image, 0.5f, 1).SetEase(Ease::Linear);
  TweenAlpha(group, 0, 1).SetEase(Ease::Linear);
  Frames(2);
  EXPECT_FLOAT_EQ(image.color.a, 0.75f);
  EXPECT_EQ(image.color.r, 0.2f);
  EXPECT_EQ(image.color.b, 0.6f);
  EXPECT_FLOAT_EQ(group.alpha, 0.5f);
  Frames(2);
  EXPECT_EQ(image.color.a, 0.5f);
  EXPECT_EQ(group.alpha, 0.0f);
}

TEST_F(UiTweenTest, DestroyingTheElementsObjectKillsItsFade) {
  Tween fade = TweenAlpha(label, 0, 1);
  Frames(1);
  // The popup goes away during the next tick; after that the test checks only the handle.
  engine.Destroy(popup);
  Frames(1);
  EXPECT_FALSE(tweens.IsAlive(fade));
  Frames(4);  // and nothing touches the freed label
}
