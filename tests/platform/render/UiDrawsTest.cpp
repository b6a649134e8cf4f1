#include "platform/render/UiDraws.h"

#include <gtest/gtest.h>

#include "platform/ui/UiGroup.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "tests/platform/ui/UiTestScene.h"

using namespace engine;

namespace {

void ExpectPoints(const std::array<Vector2, 8>& actual, int count, std::initializer_list<Vector2> expected) {
  ASSERT_EQ(count, static_cast<int>(expected.size()));
  int i = 0;
  for (Vector2 e : expected) {
    EXPECT_NEAR(actual[i].x, e.x, 1e-4f) << "point " << i;
    EXPECT_NEAR(actual[i].y, e.y, 1e-4f) << "point " << i;
    ++i;
  }
}

// A 100 x 40 rectangle from (10, 20) to (110, 60).
const std::array<Vector2, 4> kRect = {Vector2(10, 20), Vector2(110, 20), Vector2(110, 60), Vector2(10, 60)};

}  // namespace

TEST(UiDrawsTest, LinearFillsCutTheRectangleFromTheLeftOrTheBottom) {
  std::array<Vector2, 8> out;
  ExpectPoints(out, FilledOutline(kRect, FillMethod::None, 0.3f, out), {{10, 20}, {110, 20}, {110, 60}, {10, 60}});
  ExpectPoints(out, FilledOutline(kRect, FillMethod::Horizontal, 0.25f, out), {{10, 20}, {35, 20}, {35, 60}, {10, 60}});
  ExpectPoints(out, FilledOutline(kRect, FillMethod::Vertical, 0.5f, out), {{10, 20}, {110, 20}, {110, 40}, {10, 40}});
  ExpectPoints(out, FilledOutline(kRect, FillMethod::Horizontal, 1.0f, out),
               {{10, 20}, {110, 20}, {110, 60}, {10, 60}});
  EXPECT_EQ(FilledOutline(kRect, FillMethod::Horizontal, 0.0f, out), 0);
  EXPECT_EQ(FilledOutline(kRect, FillMethod::Radial360, 0.0f, out), 0);
}

TEST(UiDrawsTest, RadialFillSweepsClockwiseFromTheTopRoundTheCentre) {
  std::array<Vector2, 8> out;
  // A quarter ends at the middle of the right side, past the upper-right corner.
  ExpectPoints(out, FilledOutline(kRect, FillMethod::Radial360, 0.25f, out),
               {{60, 40}, {60, 60}, {110, 60}, {110, 40}});
  // An eighth ends exactly at the upper-right corner of the unit square (45 degrees).
  ExpectPoints(out, FilledOutline(kRect, FillMethod::Radial360, 0.125f, out), {{60, 40}, {60, 60}, {110, 60}});
  // Three quarters pass three corners and end at the middle of the left side.
  ExpectPoints(out, FilledOutline(kRect, FillMethod::Radial360, 0.75f, out),
               {{60, 40}, {60, 60}, {110, 60}, {110, 20}, {10, 20}, {10, 40}});
}

TEST(UiDrawsTest, FillsFollowATurnedRectangle) {
  // The same rectangle turned a quarter to the left about the origin: its "right" is up.
  std::array<Vector2, 4> turned;
  for (int i = 0; i < 4; ++i) turned[i] = {-kRect[i].y, kRect[i].x};
  std::array<Vector2, 8> out;
  ExpectPoints(out, FilledOutline(turned, FillMethod::Horizontal, 0.5f, out),
               {{-20, 10}, {-20, 60}, {-60, 60}, {-60, 10}});
}

namespace {

class UiDrawsSceneTest : public ui_test::UiScene {};

}  // namespace

TEST_F(UiDrawsSceneTest, ImagesAndLabelsUnderACanvasAreDrawnInHierarchyOrderWithGroupAlpha) {
  UiRect& panelRect = AddRect(canvasObject, "Panel", {0, 0}, {400, 200});
  panelRect.Object().AddComponent<UiGroup>().alpha = 0.5f;
  UiImage& bar = panelRect.Object().AddComponent<UiImage>();
  bar.color = {1, 0, 0, 1};
  bar.fillMethod = FillMethod::Horizontal;
  bar.SetFillAmount(0.5f);
  UiRect& labelRect = AddRect(panelRect.Object(), "Label", {0, 0}, {200, 50});
  UiText& label = labelRect.Object().AddComponent<UiText>();
  label.text = "Gold";
  label.fontSize = 40;

  UiRect& clearRect = AddRect(canvasObject, "TapArea", {0, 0}, {1080, 1920});
  clearRect.Object().AddComponent<UiImage>().color = {1, 1, 1, 0};
  AddRect(canvasObject, "EmptyLabel", {0, 0}, {10, 10}).Object().AddComponent<UiText>();
  UiRect& hiddenRect = AddRect(canvasObject, "Hidden", {0, 0}, {10, 10});
  hiddenRect.Object().AddComponent<UiImage>();
  hiddenRect.Object().SetActive(false);
  SceneObject& outside = engine.CreateObject("NoCanvas");
  outside.AddComponent<UiRect>();
  outside.AddComponent<UiImage>();

  Ui().Layout();
  std::vector<UiDraw> draws;
  CollectUiDraws(engine.ActiveScene(), draws);
  ASSERT_EQ(draws.size(), 2u);

  // The panel is 400 x 200 canvas units at half a pixel per unit, centred on the 540 x 960 screen.
  EXPECT_EQ(draws[0].kind, UiDrawKind::Polygon);
  EXPECT_EQ(draws[0].color, (Color{1, 0, 0, 0.5f}));
  ExpectPoints(draws[0].points, draws[0].pointCount, {{170, 430}, {270, 430}, {270, 530}, {170, 530}});

  EXPECT_EQ(draws[1].kind, UiDrawKind::Label);
  EXPECT_EQ(draws[1].label, &label);
  EXPECT_FLOAT_EQ(draws[1].color.a, 0.5f);
  EXPECT_FLOAT_EQ(draws[1].pixelSize, 20.0f);
  ExpectPoints(draws[1].points, draws[1].pointCount, {{220, 467.5f}, {320, 467.5f}, {320, 492.5f}, {220, 492.5f}});
}

TEST_F(UiDrawsSceneTest, AVectorImageIsDrawnAsItsPiecesStretchedOverTheRectAndTinted) {
  // 200 x 100 canvas units centred on the screen: pixels 220..320 across, 455..505 up.
  UiRect& rect = AddRect(canvasObject, "Icon", {0, 0}, {200, 100});
  UiImage& image = rect.Object().AddComponent<UiImage>();
  image.color = {1, 1, 1, 0.5f};
  image.fillMethod = FillMethod::Horizontal;
  image.SetFillAmount(0.1f);  // a picture shows whole
  auto picture = std::make_shared<VectorImage>();
  VectorShape square;  // the left half, red
  square.center = {0.25f, 0.5f};
  square.size = {0.5f, 1};
  square.color = {1, 0, 0, 1};
  VectorShape disc;  // a circle of the whole square's height
  disc.kind = VectorShapeKind::Ellipse;
  disc.color = {0, 0, 1, 0.5f};
  VectorShape ring = disc;
  ring.kind = VectorShapeKind::Ring;
  ring.thickness = 0.25f;
  VectorShape triangle;
  triangle.kind = VectorShapeKind::Polygon;
  triangle.points = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0, 0.5f}};
  triangle.rotation = 180;  // upside down
  VectorShape nothing;
  nothing.size = {0, 1};
  picture->shapes = {square, disc, ring, triangle, nothing};
  image.sprite = picture;

  Ui().Layout();
  std::vector<UiDraw> draws;
  CollectUiDraws(engine.ActiveScene(), draws);
  // 1 rectangle; 32 ellipse points as 5 fans of up to 8 round the first; 32 ring quads; 1 triangle.
  ASSERT_EQ(draws.size(), 1u + 5u + 32u + 1u);
  EXPECT_EQ(draws[0].color, (Color{1, 0, 0, 0.5f})) << "the piece's colour tinted by the image";
  ExpectPoints(draws[0].points, draws[0].pointCount, {{220, 455}, {270, 455}, {270, 505}, {220, 505}});
  for (size_t i = 1; i <= 5; ++i) {
    EXPECT_EQ(draws[i].color, (Color{0, 0, 1, 0.25f}));
    EXPECT_EQ(draws[i].points[0], draws[1].points[0]) << "each fan goes round the outline's first point";
    for (int p = 0; p < draws[i].pointCount; ++p) {
      // On the ellipse of half-axes 50 and 25 pixels round (270, 480).
      const float u = (draws[i].points[p].x - 270) / 50, v = (draws[i].points[p].y - 480) / 25;
      EXPECT_NEAR(u * u + v * v, 1, 1e-3f);
    }
  }
  EXPECT_EQ(draws[5].pointCount, 8) << "the 30 triangles of the fan, 6 to a draw";
  const UiDraw& quad = draws[6];
  ASSERT_EQ(quad.pointCount, 4);
  EXPECT_NEAR(quad.points[0].x, 320, 1e-3f) << "outer edge at the right";
  EXPECT_NEAR(quad.points[3].x, 295, 1e-3f) << "inner edge a quarter of the width in";
  ExpectPoints(draws[38].points, draws[38].pointCount, {{320, 505}, {220, 505}, {270, 455}});
}
