// The camera keeps its framing clear of a canvas's top and bottom panels: the bands they cover,
// measured from the layout, on the current screen and on one of the camera's reference aspect.

#include "platform/ui/CameraClearance.h"

#include <gtest/gtest.h>

#include "platform/camera/Camera.h"
#include "platform/camera/Screen.h"
#include "tests/platform/ui/UiTestScene.h"

using namespace engine;

namespace {

class CameraClearanceTest : public ui_test::UiScene {
 protected:
  CameraClearanceTest() {
    canvas->scaleMode = CanvasScaleMode::ShortSide;
    canvas->shortSideUnits = 1580;
    camera.referenceAspect = 0.5625f;
    // A header 200 units tall, 20 below the top edge; buttons 300 tall, 40 above the bottom.
    header.SetAnchorMin({0.5f, 1});
    header.SetAnchorMax({0.5f, 1});
    header.SetPivot({0.5f, 1});
    header.SetAnchoredPosition({0, -20});
    buttons.SetAnchorMin({0.5f, 0});
    buttons.SetAnchorMax({0.5f, 0});
    buttons.SetPivot({0.5f, 0});
    buttons.SetAnchoredPosition({0, 40});
    clearance.topPanel = header;
    clearance.bottomPanel = buttons;
  }
  void ExpectBands(CoveredBands actual, CoveredBands expected, const char* what) {
    EXPECT_NEAR(actual.bottom, expected.bottom, 1e-5f) << what;
    EXPECT_NEAR(actual.top, expected.top, 1e-5f) << what;
  }

  Camera& camera = engine.CreateObject("Camera").AddComponent<Camera>();
  UiRect& header = AddRect(canvasObject, "Header", {0, 0}, {1000, 200});
  UiRect& buttons = AddRect(canvasObject, "Buttons", {0, 0}, {1000, 300});
  CameraClearance& clearance = canvasObject.AddComponent<CameraClearance>();
};

}  // namespace

TEST_F(CameraClearanceTest, TheCameraGetsTheBandsOfThisScreenAndOfTheReferenceOne) {
  struct Case {
    int width, height;
    float canvasHeight;  // units: 1920 upright (as Expand), 1580 sideways (the short side's bound)
    bool widerAcross;    // the reference aspect's rule widens the view more than the bands need
  };
  const Case cases[] = {
      {540, 960, 1920, false}, {720, 1600, 2400, true}, {1280, 720, 1580, false}, {2048, 1536, 1580, false}};
  for (const Case& c : cases) {
    ASSERT_TRUE(Screen::SetSize(engine, c.width, c.height));
    engine.Tick(0.02f);
    const std::string what = std::to_string(c.width) + " x " + std::to_string(c.height);
    ExpectBands(camera.CurrentCoveredBands(), {340 / c.canvasHeight, 220 / c.canvasHeight}, what.c_str());
    // What shows just under the header on the reference screen, where a 9:16 screen shows 1920
    // units of this canvas (60 degrees upright), lands just under it here, or lower.
    const Vector3 keptTop{0, std::tan(0.5235988f) * (1 - 2 * 220 / 1920.0f), 1};
    const float underHeader = c.height * (1 - 220 / c.canvasHeight);
    if (c.widerAcross)
      EXPECT_LT(camera.WorldToScreenPoint(keptTop).y, underHeader) << what;
    else
      EXPECT_NEAR(camera.WorldToScreenPoint(keptTop).y, underHeader, 0.05f) << what;
  }
}

TEST_F(CameraClearanceTest, APanelHiddenByItsScaleStillCountsAndNoPanelCoversNothing) {
  ASSERT_TRUE(Screen::SetSize(engine, 1280, 720));
  engine.Tick(0.02f);
  const CoveredBands shown = camera.CurrentCoveredBands();
  header.GetTransform().SetLocalScale({0, 0, 0});
  engine.Tick(0.02f);
  ExpectBands(camera.CurrentCoveredBands(), shown, "the view does not jump when the HUD hides a panel");
  clearance.topPanel = {};
  clearance.bottomPanel = {};
  engine.Tick(0.02f);
  ExpectBands(camera.CurrentCoveredBands(), {0, 0}, "no panels");
}

TEST_F(CameraClearanceTest, APanelLaidOutAnewIsMeasuredAgainAndAStillLayoutIsNot) {
  ASSERT_TRUE(Screen::SetSize(engine, 1280, 720));
  engine.Tick(0.02f);
  ExpectBands(camera.CurrentCoveredBands(), {340 / 1580.0f, 220 / 1580.0f}, "as laid out");
  // The header moves down by 80 units: the layout's next pass moves it, and the band follows.
  header.SetAnchoredPosition({0, -100});
  engine.Tick(0.02f);
  engine.Tick(0.02f);
  ExpectBands(camera.CurrentCoveredBands(), {340 / 1580.0f, 300 / 1580.0f}, "the header moved down");
  // Bands handed over by hand stay while nothing the panels' areas read has changed.
  camera.SetCoveredBands({0, 0}, {0, 0});
  engine.Tick(0.02f);
  ExpectBands(camera.CurrentCoveredBands(), {0, 0}, "nothing changed: not measured again");
}
