/*
 * Asks a target for popups and checks its cooldown, the text and screen position, and what happens
 * without free popups or texts. The fixture prepares three popups and a storage of three texts,
 * and MakeTarget wires a target to an anchor. Time advances only through the engine's ticks, so
 * the cooldown can be checked at exact moments.
 */
#include "game/kicking/TargetController.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/game/kicking/BallLoopScene.h"

using namespace ball_loop_test;
using D_Framework::Storages::StringSeededStorage;

namespace {

class TargetControllerTest : public BallLoopScene {
 protected:
  TargetControllerTest() {
    MakePools(2, 3);
    storage = std::make_shared<StringSeededStorage>();
    storage->elements = {"Nice!", "Wow!", "Top bin!"};
  }

  TargetController& MakeTarget(std::shared_ptr<StringSeededStorage> texts) {
    SceneObject& object = engine.CreateObject("Target");
    // Kept inactive while the fields are set, so the component finds its anchor and storage when
    // it becomes active.
    object.SetActive(false);
    SceneObject& anchor = object.CreateChild("Anchor");
    anchor.GetTransform().SetLocalPosition({0, 2, 12});
    TargetController& target = object.AddComponent<TargetController>();
    target.popupTargetPosition = &anchor.GetTransform();
    target.popupTextStorage = std::move(texts);
    object.SetActive(true);
    return target;
  }

  std::shared_ptr<StringSeededStorage> storage;
};

TEST_F(TargetControllerTest, TheCooldownLetsPopupsThroughAtZeroAndOneAndAHalfOnly) {
  // Calls at game times 0, 1.0, 1.5 and 2.9 with the default cooldown of 1.5 s; a popup is
  // shown for 2 x 0.2 + 0.75 = 1.15 s.
  TargetController& target = MakeTarget(storage);
  target.GeneratePopup();
  EXPECT_EQ(InUseCount(PooledType::TargetPopup), 1);
  // Despite its name the value is the moment from which the next popup is allowed: 0 + 1.5 here,
  // and 1.5 + 1.5 = 3.0 after the second one, which is why 2.9 is refused.
  EXPECT_EQ(target.LastPopupTime(), 1.5f);

  engine.Tick(1.0f);
  target.GeneratePopup();
  EXPECT_EQ(target.LastPopupTime(), 1.5f) << "refused at 1.0";

  engine.Tick(0.5f);  // the first popup went back at 1.15
  ASSERT_EQ(InUseCount(PooledType::TargetPopup), 0);
  target.GeneratePopup();
  EXPECT_EQ(InUseCount(PooledType::TargetPopup), 1) << "allowed exactly at the end of the cooldown";
  EXPECT_EQ(target.LastPopupTime(), 3.0f);

  engine.Tick(1.4f);  // 2.9: the second popup went back at 2.65
  target.GeneratePopup();
  EXPECT_EQ(InUseCount(PooledType::TargetPopup), 0) << "refused at 2.9";
}

TEST_F(TargetControllerTest, APopupShowsATextOfTheStorageOverTheAnchor) {
  TargetController& target = MakeTarget(storage);
  target.GeneratePopup();
  std::vector<SceneObject*> shown = InUse(PooledType::TargetPopup);
  ASSERT_EQ(shown.size(), 1u);
  const std::string& text = shown[0]->GetComponent<engine::UiText>()->text;
  EXPECT_TRUE(text == "Nice!" || text == "Wow!" || text == "Top bin!") << text;
  const Vector3 screen = engine::Camera::Main()->WorldToScreenPoint({0, 2, 12});
  const engine::Vector2 anchored = shown[0]->GetComponent<engine::UiRect>()->AnchoredPosition();
  // Screen units are doubled and then measured from the middle, so the screen point (270, 480)
  // would land at (0, 0).
  EXPECT_NEAR(anchored.x, screen.x * 2 - 540, 0.01f);
  EXPECT_NEAR(anchored.y, screen.y * 2 - 960, 0.01f);
  EXPECT_EQ(ErrorCount(), 0) << "the storage was seeded on creation";
}

TEST_F(TargetControllerTest, AnExhaustedPoolOrAMissingStorageShowsWhatItCanAndBreaksNothing) {
  TargetController& target = MakeTarget(nullptr);
  // Without a cooldown all five calls at the same moment get through, so the pool of three is the
  // only limit. The missing storage leaves the texts empty.
  target.popupCooldown = 0;
  for (int i = 0; i < 5; ++i) target.GeneratePopup();
  std::vector<SceneObject*> shown = InUse(PooledType::TargetPopup);
  EXPECT_EQ(shown.size(), 3u);
  for (SceneObject* popup : shown) EXPECT_EQ(popup->GetComponent<engine::UiText>()->text, "");
  EXPECT_EQ(ErrorCount(), 0);
}

}  // namespace
