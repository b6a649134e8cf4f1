// Each shipped level framed by its own camera viewpoint: on an upright phone, a tall one and a
// landscape screen, every shape of the level but its scenery (kickers, opponents, goal and net,
// target) and every point
// a ball passes over the pitch on its drop, passes and shot show between the HUD's top and bottom
// panels. (A shot wide of the goal may leave the pitch at its side, and the view with it.)

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/kicking/Ball.h"
#include "game/level/LevelController.h"
#include "game/progress/SavedKeys.h"
#include "game/ui/UIController.h"
#include "game/ui/UpgradeButton.h"
#include "platform/camera/Camera.h"
#include "platform/camera/Screen.h"
#include "platform/render/Shape.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiText.h"
#include "tests/support/ShippedContentFixture.h"

namespace {

struct FramingCase {
  int levelIndex;
  int partnerCount;  // the top step: every kicker takes part
  int width, height;
};

class LevelFramingTest : public testing_support::ShippedContentFixture,
                         public ::testing::WithParamInterface<FramingCase> {
 protected:
  // The screen area between the HUD's panels, in pixels: below every picture and text the level
  // panel draws in the upper half of the screen (the header plate with the gold, the title,
  // the progress and the speaker) and above the upgrade buttons.
  engine::RectArea FreeArea(UIController& hud) {
    const float height = static_cast<float>(engine::Screen::Height(engine));
    float top = height;
    std::vector<engine::UiRect*> rects;
    hud.levelPanel.self.Get()->Object().GetComponentsInChildren<engine::UiRect>(rects);
    for (engine::UiRect* rect : rects) {
      const bool drawn = rect->GetComponent<engine::UiImage>() || rect->GetComponent<engine::UiText>();
      const engine::RectArea area = rect->ScreenRect();
      if (drawn && area.Center().y > height / 2) top = std::min(top, area.min.y);
    }
    float bottom = 0;
    for (UpgradeButton* button :
         {hud.upgradePanel.upgradeForceButton.Get(), hud.upgradePanel.upgradeAccuracyButton.Get(),
          hud.upgradePanel.upgradePartnerButton.Get()})
      bottom = std::max(bottom, button->GetComponent<engine::UiRect>()->ScreenRect().Max().y);
    return {{0, bottom}, {static_cast<float>(engine::Screen::Width(engine)), top - bottom}};
  }

  std::string Outside(const engine::Vector3& world, const engine::RectArea& free) {
    engine::Vector3 pixel = engine::Camera::Main(engine)->WorldToScreenPoint(world);
    if (pixel.z > 0 && free.Contains({pixel.x, pixel.y})) return "";
    return "(" + std::to_string(world.x) + ", " + std::to_string(world.y) + ", " + std::to_string(world.z) +
           ") at pixel (" + std::to_string(pixel.x) + ", " + std::to_string(pixel.y) + ")";
  }
};

}  // namespace

TEST_P(LevelFramingTest, EveryShapeAndEveryBallOnItsArcsShowsBetweenTheHudPanels) {
  const FramingCase c = GetParam();
  store->SetInt(CURRENT_LEVEL_INDEX_PREFS_KEY, c.levelIndex);
  store->SetInt(PARTNER_COUNT_PREFS_KEY, c.partnerCount);
  ASSERT_TRUE(engine::Screen::SetSize(engine, c.width, c.height));
  engine.System<engine::UiSystem>();
  ASSERT_TRUE(LoadMainScene());
  auto runFor = [&](double seconds, auto&& eachFrame) {
    const double end = engine.GameTime() + seconds;
    while (engine.GameTime() + 1e-6 < end) {
      engine.Tick(kFrame);
      eachFrame();
    }
  };
  runFor(2.0, [] {});  // the camera has glided to the level's viewpoint
  UIController* hud = engine.ActiveScene().FindFirstActive<UIController>();
  ASSERT_NE(hud, nullptr);
  Level* level = LevelController::Instance()->CurrentLevel();
  ASSERT_NE(level, nullptr);
  const engine::RectArea free = FreeArea(*hud);

  std::vector<engine::Shape*> shapes;
  level->Object().GetComponentsInChildren<engine::Shape>(shapes, true);
  int checked = 0;
  for (engine::Shape* shape : shapes) {
    if (shape->kind == engine::ShapeKind::Plane) continue;                        // the pitch runs under the HUD
    if (shape->Object().Path().find("/Scenery/") != std::string::npos) continue;  // stands run past the view
    const engine::Bounds bounds = shape->WorldBounds();
    for (int corner = 0; corner < 8; ++corner) {
      const engine::Vector3 point{corner & 1 ? bounds.Max().x : bounds.Min().x,
                                  corner & 2 ? bounds.Max().y : bounds.Min().y,
                                  corner & 4 ? bounds.Max().z : bounds.Min().z};
      std::string outside = Outside(point, free);
      EXPECT_EQ(outside, "") << shape->Object().Path() << " leaves the view";
      ++checked;
    }
  }
  EXPECT_GT(checked, 8 * 10);

  // Balls while their drop, a pass or a shot carries them over the pitch.
  engine::SceneObject* pitch = level->Object().FindChildByPath("Pitch");
  ASSERT_NE(pitch, nullptr);
  const float halfWidth = pitch->GetComponent<engine::Shape>()->WorldBounds().extents.x;
  engine::TweenSystem& tweens = engine.System<engine::TweenSystem>();
  int samples = 0;
  std::string firstOutside;
  std::vector<Ball*> balls;
  runFor(25.0, [&] {
    balls.clear();
    engine.ActiveScene().FindAll<Ball>(balls);
    for (Ball* ball : balls) {
      if (!ball->Object().ActiveInHierarchy()) continue;
      if (!tweens.IsAlive(ball->PassTween()) && !tweens.IsAlive(ball->TransitionTween())) continue;
      if (std::abs(ball->GetTransform().Position().x) > halfWidth) continue;
      ++samples;
      std::string outside = Outside(ball->GetTransform().Position(), free);
      if (!outside.empty() && firstOutside.empty())
        firstOutside = "ball at " + outside + " at " + std::to_string(engine.GameTime()) + " s";
    }
  });
  EXPECT_GT(samples, 500);
  EXPECT_EQ(firstOutside, "");
}

// Upright 3:4, 9:16, 9:19.5 and 9:21; sideways 4:3, 16:9 and 21:9.
INSTANTIATE_TEST_SUITE_P(LevelsAndScreens, LevelFramingTest,
                         ::testing::Values(FramingCase{0, 2, 1536, 2048}, FramingCase{0, 2, 540, 960},
                                           FramingCase{0, 2, 720, 1560}, FramingCase{0, 2, 720, 1680},
                                           FramingCase{0, 2, 2048, 1536}, FramingCase{0, 2, 1280, 720},
                                           FramingCase{0, 2, 2520, 1080}, FramingCase{1, 3, 1536, 2048},
                                           FramingCase{1, 3, 540, 960}, FramingCase{1, 3, 720, 1560},
                                           FramingCase{1, 3, 720, 1680}, FramingCase{1, 3, 2048, 1536},
                                           FramingCase{1, 3, 1280, 720}, FramingCase{1, 3, 2520, 1080}),
                         [](const auto& info) {
                           return "Level" + std::to_string(info.param.levelIndex + 1) + "_" +
                                  std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });
