/*
 * Checks the conversion of a screen pixel, or of a world point seen by a camera, to an anchored
 * position measured from a rect's centre. The first three tests feed the pixel conversion known
 * points, a rect with no stored size and a zero pixel width. The last one closes the loop: the
 * converted position goes into a popup, and the popup's drawn centre is compared with the camera's
 * own projection of the same world point.
 */
#include "platform/ui/CanvasMapping.h"

#include <gtest/gtest.h>

#include "platform/camera/Camera.h"
#include "tests/platform/ui/UiTestScene.h"
#include "tests/support/TestLog.h"

using namespace engine;

namespace {

class CanvasMappingTest : public ui_test::UiScene {};

}  // namespace

TEST_F(CanvasMappingTest, ScreenPointsMapOntoACanvasOfTwiceThePixelSize) {
  // The root canvas's rect and stored size are both 1080 x 1920; the camera has 540 x 960 pixels.
  const UiRect& canvasRect = *canvas->Rect();
  struct Case {
    Vector2 screen, anchored;
  };
  // (135, 720) doubles to (270, 1440); taking off half the stored size, (540, 960), leaves (-270,
  // 480).
  const Case cases[] = {
      {{270, 480}, {0, 0}}, {{540, 960}, {540, 960}}, {{0, 0}, {-540, -960}}, {{135, 720}, {-270, 480}}};
  for (Case c : cases) {
    Vector2 mapped = ScreenPointToCentredAnchoredPosition(c.screen, canvasRect, 540, 960);
    EXPECT_EQ(mapped, c.anchored) << "screen " << c.screen.x << ", " << c.screen.y;
  }
}

TEST_F(CanvasMappingTest, TheShiftUsesTheRectsStoredSizeNotItsWidth) {
  // A stretched rect is as wide as the canvas but stores no size of its own: no shift.
  UiRect& stretched = AddRect(canvasObject, "Stretched", {0, 0}, {0, 0});
  stretched.SetAnchorMin({0, 0});
  stretched.SetAnchorMax({1, 1});
  // The scale still comes from the rect's width, 1080 / 540 = 2, so (270, 480) becomes (540, 960)
  // and nothing is taken off.
  EXPECT_EQ(ScreenPointToCentredAnchoredPosition({270, 480}, stretched, 540, 960), Vector2(540, 960));
}

TEST_F(CanvasMappingTest, ANonPositivePixelSizeIsRefused) {
  testing_support::QuietCapture log;
  EXPECT_EQ(ScreenPointToCentredAnchoredPosition({270, 480}, *canvas->Rect(), 0, 960), Vector2(0, 0));
  EXPECT_EQ(
      log.Count(LogLevel::Error, "ScreenPointToCentredAnchoredPosition: the pixel size must be positive, got 0 x 960"),
      1);
}

TEST_F(CanvasMappingTest, APopupPlacedThisWaySitsOverTheWorldPoint) {
  SceneObject& cameraObject = engine.CreateObject("Camera");
  cameraObject.GetTransform().SetPosition({0, 8, -12});
  cameraObject.GetTransform().SetEulerAngles({25, 10, 0});
  Camera& camera = cameraObject.AddComponent<Camera>();
  UiRect& popup = AddRect(canvasObject, "Popup", {0, 0}, {120, 60});  // anchored at the centre

  // A point on the camera's forward axis is in the middle of its view at any distance, so it must
  // map to the anchored origin.
  Vector3 ahead = cameraObject.GetTransform().Position() + cameraObject.GetTransform().Forward() * 9.0f;
  Vector2 centred = WorldPointToCentredAnchoredPosition(ahead, camera, *canvas->Rect());
  EXPECT_NEAR(centred.x, 0, 1e-3f);
  EXPECT_NEAR(centred.y, 0, 1e-3f);

  for (Vector3 world : {Vector3(2, 1, 3), Vector3(-3, 0, 6), Vector3(1, 4, -2)}) {
    popup.SetAnchoredPosition(WorldPointToCentredAnchoredPosition(world, camera, *canvas->Rect()));
    Vector3 screen = camera.WorldToScreenPoint(world);
    Vector2 drawn = popup.ScreenRect().Center();
    EXPECT_NEAR(drawn.x, screen.x, 1e-2f);
    EXPECT_NEAR(drawn.y, screen.y, 1e-2f);
  }
}
