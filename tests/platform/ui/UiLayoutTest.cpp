/*
 * Pins down how rects under a canvas are sized and placed, from anchors, pivot, stored size and
 * canvas scale to the final area in pixels. The early tests compare single layouts with areas
 * worked out by hand, on the default screen and on others. Tests on images, texts, groups and
 * template copies cover the values drawn with that layout. The last ones count layout passes: a
 * change that can move a rect must bring a pass on the next frame, an idle frame must run none,
 * and a size read between frames must be right without waiting for one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "platform/camera/Screen.h"
#include "platform/ui/UiGroup.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "tests/platform/ui/UiTestScene.h"
#include "tests/support/TestLog.h"

using namespace engine;

namespace {

class UiLayoutTest : public ui_test::UiScene {};

// Compares the lower-left corner and the size, not the centre, so a wrong pivot shows in min even
// when the size is right. The label tells which case of a loop failed.
void ExpectRect(const RectArea& actual, Vector2 min, Vector2 size, const char* what) {
  EXPECT_NEAR(actual.min.x, min.x, 1e-3f) << what;
  EXPECT_NEAR(actual.min.y, min.y, 1e-3f) << what;
  EXPECT_NEAR(actual.size.x, size.x, 1e-3f) << what;
  EXPECT_NEAR(actual.size.y, size.y, 1e-3f) << what;
}

}  // namespace

TEST_F(UiLayoutTest, RootCanvasCoversTheScreenAtTheReferenceScale) {
  EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 0.5f);
  UiRect& rect = *canvas->Rect();
  EXPECT_EQ(rect.Size(), Vector2(1080, 1920));
  EXPECT_EQ(rect.SizeDelta(), Vector2(1080, 1920)) << "a root canvas's stored size is its size";
  ExpectRect(rect.ScreenRect(), {0, 0}, {540, 960}, "canvas on screen");
}

TEST_F(UiLayoutTest, RectsLandWhereAnchorsPivotAndPositionPutThem) {
  struct Case {
    const char* what;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Vector2 screenMin, screenSize;  // in pixels, half the canvas units
  };
  // First case: the anchor (540, 960) plus (100, -200) puts the pivot at (640, 760) units, or
  // (320, 380) pixels; half of 100 x 50 pixels back from there is (270, 355). In the stretched
  // case the stored size is added to the anchored span: 1080 - 100 = 980 units, or 490 pixels.
  const Case cases[] = {
      {"centre anchors, moved",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {100, -200},
       {200, 100},
       {270, 355},
       {100, 50}},
      {"top-right corner, pivot on the corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 100}, {485, 905}, {50, 50}},
      {"stretched with a margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -100}, {25, 25}, {490, 910}},
      {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 40}, {0, 200}, {0, 20}, {540, 100}},
  };
  for (const Case& c : cases) {
    SceneObject& object = canvasObject.CreateChild(c.what);
    UiRect& rect = object.AddComponent<UiRect>();
    rect.SetAnchorMin(c.anchorMin);
    rect.SetAnchorMax(c.anchorMax);
    rect.SetPivot(c.pivot);
    rect.SetSizeDelta(c.sizeDelta);
    rect.SetAnchoredPosition(c.anchoredPosition);
    ExpectRect(rect.ScreenRect(), c.screenMin, c.screenSize, c.what);
    // AreaOnCanvas answers in canvas units, and at scale 0.5 a unit is half a pixel, hence the
    // doubling of the expected pixels.
    ExpectRect(rect.AreaOnCanvas(canvas->Size()), c.screenMin * 2.0f, c.screenSize * 2.0f, c.what);
  }
}

TEST_F(UiLayoutTest, ChildrenNestInsideTheirParentsRectAndScale) {
  UiRect& panel = AddRect(canvasObject, "Panel", {0, 0}, {400, 400});
  panel.GetTransform().SetLocalScale({0.5f, 0.5f, 1});
  UiRect& child = AddRect(panel.Object(), "Child", {0, 0}, {0, 0});
  child.SetAnchorMin({0, 0});
  child.SetAnchorMax({0.5f, 1});
  child.SetPivot({0, 0});
  child.SetAnchoredPosition({0, 0});
  // The anchors span half the parent's width and its full height: 0.5 x 400 = 200 by 400. The
  // panel's scale does not enter into Size, which is in the rect's own units.
  EXPECT_EQ(child.Size(), Vector2(200, 400));
  // Panel: 400 units scaled by 0.5 = 100 pixels, centred on (270, 480); the child is its left half.
  ExpectRect(child.ScreenRect(), {220, 430}, {50, 100}, "left half of a half-size panel");
  // On the canvas, scale left out: the panel's 400 units round the canvas's centre (540, 960).
  ExpectRect(child.AreaOnCanvas(canvas->Size()), {340, 760}, {200, 400}, "left half of the unscaled panel");
  // With zero scale the child has no extent on screen, so its place on the canvas has to come from
  // the anchors and sizes and not from the transforms.
  panel.GetTransform().SetLocalScale({0, 0, 0});
  ExpectRect(child.AreaOnCanvas(canvas->Size()), {340, 760}, {200, 400}, "a panel hidden by its scale keeps its place");
  // The panel is centred on (500, 500) here, so its left edge is at 500 - 200 = 300.
  ExpectRect(child.AreaOnCanvas({1000, 1000}), {300, 300}, {200, 400}, "on a canvas of another size");
}

TEST_F(UiLayoutTest, ScaleFollowsWidthHeightOrABlendOnOtherScreens) {
  ASSERT_TRUE(Screen::SetSize(1080, 1080));
  struct Case {
    float match, scale;
  };
  // On this screen the width ratio is 1080 / 1080 = 1 and the height ratio 1080 / 1920 = 0.5625.
  // The blend is geometric: halfway gives the square root of 0.5625, 0.75, where a plain average
  // would give 0.78125.
  for (Case c : {Case{0, 1}, Case{1, 0.5625f}, Case{0.5f, 0.75f}}) {
    canvas->matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-6f) << "match " << c.match;
    EXPECT_NEAR(canvas->Size().x * canvas->ScaleFactor(), 1080, 1e-3f) << "match " << c.match;
  }
}

TEST_F(UiLayoutTest, ExpandKeepsTheWholeReferenceAreaOnScreenShrinkFillsItAndShortSideBoundsIt) {
  struct Case {
    int width, height;
    CanvasScaleMode mode;
    Vector2 size;  // canvas units
  };
  // Expand takes the smaller of the two ratios and Shrink the larger. At 1920 x 1080 they are
  // 1.7778 for the width and 0.5625 for the height, so Expand gives 1920 / 0.5625 = 3413.33 units
  // across and Shrink gives 1080 / 1.7778 = 607.5 units up.
  const Case cases[] = {
      {1920, 1080, CanvasScaleMode::Expand, {3413.3333f, 1920}},  // landscape: grows sideways
      {720, 1600, CanvasScaleMode::Expand, {1080, 2400}},         // a tall phone: grows upwards
      {540, 960, CanvasScaleMode::Expand, {1080, 1920}},
      {1920, 1080, CanvasScaleMode::Shrink, {1080, 607.5f}},
      {720, 1600, CanvasScaleMode::Shrink, {864, 1920}},
      // ShortSide: Expand, but the short side spans at most 1580 units (labels keep a share of it).
      {1280, 720, CanvasScaleMode::ShortSide, {2808.8889f, 1580}},
      {2048, 1536, CanvasScaleMode::ShortSide, {2106.6667f, 1580}},
      {720, 1600, CanvasScaleMode::ShortSide, {1080, 2400}},  // a tall phone: as Expand
      {540, 960, CanvasScaleMode::ShortSide, {1080, 1920}},
  };
  // At 1280 x 720 Expand alone would make the short side 1920 units. That is over 1580, so the
  // scale becomes 720 / 1580 and the width 1280 x 1580 / 720 = 2808.89. At 720 x 1600 the short
  // side is 1080 units, under the bound, and nothing changes.
  canvas->shortSideUnits = 1580;
  for (const Case& c : cases) {
    ASSERT_TRUE(Screen::SetSize(c.width, c.height));
    canvas->scaleMode = c.mode;
    // The canvas's own rect takes the new size in this frame's pass; the ScreenRect check below
    // depends on it.
    engine.Tick(0.02f);
    EXPECT_NEAR(canvas->Size().x, c.size.x, 0.01f) << c.width << " x " << c.height;
    EXPECT_NEAR(canvas->Size().y, c.size.y, 0.01f) << c.width << " x " << c.height;
    ExpectRect(canvas->Rect()->ScreenRect(), {0, 0}, {static_cast<float>(c.width), static_cast<float>(c.height)},
               "the canvas covers the screen");
  }
}

TEST_F(UiLayoutTest, AScreenResizeKeepsAnchoredPositionsAndMovesTheRects) {
  UiRect& corner = AddRect(canvasObject, "Corner", {0, 0}, {100, 100});
  corner.SetAnchorMin({1, 1});
  corner.SetAnchorMax({1, 1});
  corner.SetPivot({1, 1});
  corner.SetAnchoredPosition({-10, -10});
  // The scale goes from 0.5 to 1. The corner's pivot sits at (1080 - 10, 1920 - 10) = (1070, 1910)
  // pixels, and its lower-left corner 100 pixels back on both axes.
  ASSERT_TRUE(Screen::SetSize(1080, 1920));
  engine.Tick(0.02f);
  EXPECT_EQ(corner.AnchoredPosition(), Vector2(-10, -10));
  ExpectRect(corner.ScreenRect(), {970, 1810}, {100, 100}, "one pixel per unit now");
}

TEST_F(UiLayoutTest, MovingTheTransformDirectlyBecomesTheAnchoredPosition) {
  UiRect& hand = AddRect(canvasObject, "Hand", {0, 0}, {100, 100});
  hand.SetAnchorMin({1, 1});
  hand.SetAnchorMax({1, 1});
  hand.SetAnchoredPosition({-50, -50});
  // A local position is measured from the parent's pivot, here the canvas centre, while the
  // anchored position is measured from the anchor at (540, 960). The pass turns the first into the
  // second: 0 - 540 = -540 and 0 - 960 = -960.
  hand.GetTransform().SetLocalPosition({0, 0, 0});  // the canvas centre
  engine.Tick(0.02f);
  EXPECT_EQ(hand.AnchoredPosition(), Vector2(-540, -960)) << "measured from the top-right anchor";
  EXPECT_EQ(hand.GetTransform().LocalPosition(), Vector3(0, 0, 0)) << "the placement stays exact";
  EXPECT_NEAR(hand.GetTransform().Position().x, 270, 1e-3f);

  // When both changed since the last layout, the field wins.
  hand.GetTransform().SetLocalPosition({5, 5, 0});
  hand.SetAnchoredPosition({-100, -100});
  engine.Tick(0.02f);
  // The anchor (540, 960) plus the field's (-100, -100); the (5, 5) written to the transform is
  // dropped.
  EXPECT_EQ(hand.GetTransform().LocalPosition(), Vector3(440, 860, 0));
}

TEST_F(UiLayoutTest, AnInstantiatedTemplateIsLaidOutBeforeInstantiateReturns) {
  auto popup = SceneObject::CreateDetached("Popup");
  UiRect& rect = popup->AddComponent<UiRect>();
  rect.SetAnchorMin({0, 0});
  rect.SetAnchorMax({0, 0});
  rect.SetAnchoredPosition({100, 200});
  // No tick follows, so code that instantiates a popup can read its world position at once.
  SceneObject& copy = engine.Instantiate(*popup, &canvasObject.GetTransform());
  // Bottom-left anchor of the canvas: (100, 200) units from the corner, half a pixel per unit.
  EXPECT_NEAR(copy.GetTransform().Position().x, 50, 1e-3f);
  EXPECT_NEAR(copy.GetTransform().Position().y, 100, 1e-3f);
  EXPECT_EQ(copy.GetComponent<UiRect>()->AnchoredPosition(), Vector2(100, 200));
}

TEST_F(UiLayoutTest, ContainsFollowsRotationAndASquashedRectContainsNothing) {
  UiRect& bar = AddRect(canvasObject, "Bar", {0, 0}, {400, 40});  // 200 x 20 pixels at the centre
  // The bar covers x from 170 to 370 and y from 470 to 490, so (360, 480) is near its right end.
  EXPECT_TRUE(bar.ContainsScreenPoint({360, 480}));
  EXPECT_FALSE(bar.ContainsScreenPoint({270, 540}));
  // Turned by 90 degrees it covers x from 260 to 280 and y from 380 to 580: the point near the old
  // right end falls out and (270, 560) falls in. A test against the unrotated bounds would get
  // both wrong.
  bar.GetTransform().SetLocalEulerAngles({0, 0, 90});
  EXPECT_FALSE(bar.ContainsScreenPoint({360, 480})) << "turned upright";
  EXPECT_TRUE(bar.ContainsScreenPoint({270, 560}));
  // The point tested is the rect's own centre, which a check that merely shrinks the bounds might
  // still accept.
  bar.GetTransform().SetLocalScale({0, 0, 0});
  EXPECT_FALSE(bar.ContainsScreenPoint({270, 480})) << "hidden by scale zero";
}

TEST_F(UiLayoutTest, FillAmountIsKeptBetweenZeroAndOne) {
  UiImage& image = canvasObject.CreateChild("Bar").AddComponent<UiImage>();
  struct Case {
    float set, read;
  };
  // NaN fails every ordered comparison, so a plain pair of min and max limits could let it
  // through; it has to read as 0. Infinity is limited like any other value above 1.
  const Case cases[] = {{-0.5f, 0},
                        {0, 0},
                        {0.25f, 0.25f},
                        {1, 1},
                        {1.4f, 1},
                        {std::numeric_limits<float>::infinity(), 1},
                        {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (Case c : cases) {
    image.SetFillAmount(c.set);
    EXPECT_EQ(image.FillAmount(), c.read) << "set " << c.set;
  }
  // Writing the field goes past SetFillAmount, so the getter has to limit the value as well.
  image.fillAmount = 1.4f;  // as content might author it
  EXPECT_EQ(image.FillAmount(), 1);
}

TEST_F(UiLayoutTest, GroupAlphaMultipliesDownTheTree) {
  SceneObject& panel = canvasObject.CreateChild("Panel");
  UiGroup& outer = panel.AddComponent<UiGroup>();
  SceneObject& content = panel.CreateChild("Content");
  UiGroup& inner = content.AddComponent<UiGroup>();
  UiImage& image = content.CreateChild("Icon").AddComponent<UiImage>();
  UiText& label = content.AddComponent<UiText>();
  image.color = {1, 0, 0, 0.8f};
  label.color = {0, 1, 0, 1};
  outer.alpha = 0.5f;
  inner.alpha = 0.5f;
  // 0.8 of the image's own alpha x 0.5 x 0.5 = 0.2. The image sits one level below the inner
  // group, the label on the same object as that group.
  EXPECT_FLOAT_EQ(image.DrawnColor().a, 0.2f);
  EXPECT_FLOAT_EQ(label.DrawnColor().a, 0.25f) << "a group on the object itself counts";
  EXPECT_EQ(image.DrawnColor().r, 1) << "only alpha changes";
  // Unclamped, this would give 0.8 x 0.5 x 3 = 1.2; clamped it gives 0.8 x 0.5 x 1 = 0.4.
  inner.alpha = 3;
  EXPECT_FLOAT_EQ(image.DrawnColor().a, 0.4f) << "group alpha is used clamped to 1";
  outer.SetEnabled(false);
  EXPECT_FLOAT_EQ(image.DrawnColor().a, 0.8f) << "a disabled group does nothing";
  label.SetAlpha(0.3f);
  EXPECT_EQ(label.color, (Color{0, 1, 0, 0.3f})) << "SetAlpha keeps the colour";
}

TEST_F(UiLayoutTest, CopiesTakeTheAuthoredLayoutAndLook) {
  auto tmpl = SceneObject::CreateDetached("Label");
  UiRect& rect = tmpl->AddComponent<UiRect>();
  // The numbers all differ, so a copy that swaps two fields or two axes fails.
  rect.SetAnchorMin({0.1f, 0.2f});
  rect.SetAnchorMax({0.3f, 0.4f});
  rect.SetPivot({0, 1});
  rect.SetAnchoredPosition({5, 6});
  rect.SetSizeDelta({7, 8});
  UiImage& image = tmpl->AddComponent<UiImage>();
  image.SetFillAmount(0.3f);
  image.fillMethod = FillMethod::Radial360;
  image.sprite = std::make_shared<VectorImage>();
  tmpl->AddComponent<UiText>().text = "+5$";
  SceneObject& copy = engine.Instantiate(*tmpl, &canvasObject.GetTransform());
  const UiRect& copied = *copy.GetComponent<UiRect>();
  EXPECT_EQ(copied.AnchorMin(), rect.AnchorMin());
  EXPECT_EQ(copied.AnchorMax(), rect.AnchorMax());
  EXPECT_EQ(copied.Pivot(), rect.Pivot());
  EXPECT_EQ(copied.AnchoredPosition(), rect.AnchoredPosition());
  EXPECT_EQ(copied.SizeDelta(), rect.SizeDelta());
  EXPECT_EQ(copy.GetComponent<UiImage>()->FillAmount(), 0.3f);
  EXPECT_EQ(copy.GetComponent<UiImage>()->fillMethod, FillMethod::Radial360);
  // Comparing shared pointers compares addresses, so an equal but separate picture would fail
  // here.
  EXPECT_EQ(copy.GetComponent<UiImage>()->sprite, image.sprite) << "the picture is shared, like every asset";
  EXPECT_EQ(copy.GetComponent<UiText>()->text, "+5$");
}

TEST_F(UiLayoutTest, ACanvasWithoutAPositiveReferenceSizeSaysSo) {
  testing_support::QuietCapture log;
  auto tmpl = SceneObject::CreateDetached("Broken");
  // The size is set on the detached template, before any canvas is live, so the error comes from
  // bringing the copy into the scene. It is logged once, and the scale falls back to 1 so that no
  // size is divided by zero.
  tmpl->AddComponent<Canvas>().referenceSize = {0, 1920};
  SceneObject& broken = engine.Instantiate(*tmpl);
  EXPECT_EQ(log.CountPrefix("Canvas on Broken: referenceSize must be above 0 on both axes, got 0 x 1920"), 1);
  EXPECT_EQ(broken.GetComponent<Canvas>()->ScaleFactor(), 1);
}

TEST_F(UiLayoutTest, TheLayoutPassFollowsTheTreeAsItChangesShape) {
  // A rect on its parent's top-right corner sits at half the parent's size from the parent's
  // centre; the parents' sizes are changed as fields, so only the layout pass moves the corner.
  auto addCorner = [&](SceneObject& parent, const char* name) -> UiRect& {
    UiRect& corner = AddRect(parent, name, {0, 0}, {10, 10});
    corner.SetAnchorMin({1, 1});
    corner.SetAnchorMax({1, 1});
    return corner;
  };
  // The local position is relative to the parent's pivot, here its centre, so a corner reads as
  // half the parent's size.
  auto localXY = [](const UiRect& rect) {
    const Vector3 p = rect.GetTransform().LocalPosition();
    return Vector2(p.x, p.y);
  };
  UiRect& left = AddRect(canvasObject, "Left", {-200, 0}, {400, 400});
  UiRect& right = AddRect(canvasObject, "Right", {200, 0}, {200, 200});
  // A first pass over the two parents alone, so that whatever the layout remembers of the tree is
  // out of date when the corner is added.
  Ui().Layout();

  UiRect& corner = addCorner(left.Object(), "Corner");  // added after a pass
  left.SetSizeDelta({600, 600});
  Ui().Layout();
  EXPECT_EQ(localXY(corner), Vector2(300, 300)) << "a rect added after a pass";

  corner.GetTransform().SetParent(&right.GetTransform(), false);
  // Half of 300 x 100 is (150, 50); following the old parent would still give (300, 300).
  right.SetSizeDelta({300, 100});
  Ui().Layout();
  EXPECT_EQ(localXY(corner), Vector2(150, 50)) << "a rect moved to another parent";

  right.Object().SetActive(false);
  // The new size is written while the subtree is inactive. The corner must keep (150, 50) through
  // this pass and take (50, 50) in the first pass after activation, so the change may not be
  // forgotten in between.
  right.SetSizeDelta({100, 100});
  Ui().Layout();
  EXPECT_EQ(localXY(corner), Vector2(150, 50)) << "an inactive subtree is left alone";
  right.Object().SetActive(true);
  Ui().Layout();
  EXPECT_EQ(localXY(corner), Vector2(50, 50)) << "and laid out again once active";

  engine.DestroyImmediate(right.Object());  // the corner goes with it
  // A pass that still held the destroyed rects would touch freed objects here; the new corner also
  // checks that the remaining tree is walked properly.
  UiRect& second = addCorner(left.Object(), "Second");
  left.SetSizeDelta({100, 200});
  Ui().Layout();
  EXPECT_EQ(localXY(second), Vector2(50, 100)) << "after a subtree was destroyed";
}

TEST_F(UiLayoutTest, EveryValueTheLayoutReadsBringsTheNextPass) {
  // A child at its parent's top-right corner, the parent stretched over the canvas: wherever a
  // change moves the corner, the next frame's pass must follow it.
  struct Case {
    const char* what;
    std::function<void(UiRect& parent, UiRect& child)> change;
  };
  const Case cases[] = {
      {"the parent's size",
       [](UiRect& parent, UiRect&) {
         // The parent becomes 880 x 1820, so its corner is (440, 910) from its centre and the
         // child goes to (430, 890).
         parent.SetSizeDelta({-200, -100});
       }},
      {"the parent's anchors",
       [](UiRect& parent, UiRect&) {
         parent.SetAnchorMin({0.25f, 0});
       }},
      {"the parent's pivot",
       [](UiRect& parent, UiRect&) {
         // Moving the pivot to the parent's lower-left corner changes the origin of the child's
         // local position: the corner is now at (1080, 1920), the child at (1070, 1900).
         parent.SetPivot({0, 0});
       }},
      {"the child shown again after its parent changed",
       [this](UiRect& parent, UiRect& child) {
         // The tick in the middle uses up the pass brought by the parent's change while the child
         // is out of it. Showing the child again must therefore ask for a pass by itself, or the
         // child would stay where the old parent size had put it.
         child.Object().SetActive(false);
         parent.SetAnchorMax({0.5f, 1});
         engine.Tick(0.02f);
         child.Object().SetActive(true);
       }},
      {"the child's rect enabled again after its parent changed",
       [this](UiRect& parent, UiRect& child) {
         // The same order as above with the component switched off in place of the object, since
         // the two reach the layout by different calls.
         child.SetEnabled(false);
         parent.SetAnchorMax({0.5f, 0.5f});
         engine.Tick(0.02f);
         child.SetEnabled(true);
       }},
      {"the screen's size", [](UiRect&, UiRect&) { Screen::SetSize(800, 600); }},
      {"the canvas's reference size",
       [this](UiRect&, UiRect&) {
         canvas->referenceSize = {2000, 1000};
       }},
      {"the child's transform moved directly",
       [](UiRect&, UiRect& child) {
         // Here the transform is kept and the field follows: with the corner at (540, 960), the
         // anchored position becomes (-570, -920).
         child.GetTransform().SetLocalPosition({-30, 40, 0});
       }},
  };
  for (const Case& c : cases) {
    // Some cases change the screen or the reference size, so both are put back before the next
    // parent is built.
    Screen::SetSize(Screen::kHeadlessWidth, Screen::kHeadlessHeight);
    canvas->referenceSize = {1080, 1920};
    UiRect& parent = AddRect(canvasObject, c.what, {0, 0}, {0, 0});
    parent.SetAnchorMin({0, 0});
    parent.SetAnchorMax({1, 1});
    UiRect& child = AddRect(parent.Object(), "Child", {-10, -20}, {50, 50});
    child.SetAnchorMin({1, 1});
    child.SetAnchorMax({1, 1});
    engine.Tick(0.02f);
    // The first tick has placed the new rects, so the count taken here stands for a settled
    // layout; the next tick must leave it unchanged.
    const int64_t passes = Ui().LayoutPasses();
    engine.Tick(0.02f);
    EXPECT_EQ(Ui().LayoutPasses(), passes) << c.what << ": a frame in which nothing changes runs no pass";
    c.change(parent, child);
    engine.Tick(0.02f);
    // Worked out after the change from the child's anchor and field, so one check fits all the
    // cases, also the one in which the field follows the transform.
    const Vector2 placed = child.AnchorReference() + child.AnchoredPosition();
    const Vector3 local = child.GetTransform().LocalPosition();
    EXPECT_EQ(Vector2(local.x, local.y), placed) << c.what;
    EXPECT_EQ(canvas->Rect()->Size(), canvas->Size()) << c.what;
    const int64_t afterChange = Ui().LayoutPasses();
    engine.Tick(0.02f);
    EXPECT_EQ(Ui().LayoutPasses(), afterChange) << c.what << ": once followed, the layout rests";
    parent.Object().SetActive(false);  // out of the way of the next case
  }
}

TEST_F(UiLayoutTest, ActivityOutsideTheCanvasesRunsNoPassButInsideItDoes) {
  UiRect& panel = AddRect(canvasObject, "Panel", {0, 0}, {100, 100});
  UiRect& child = AddRect(panel.Object(), "Child", {10, 0}, {20, 20});
  SceneObject& ball = engine.CreateObject("Ball");
  UiRect& stray = ball.AddComponent<UiRect>();  // a rect under no canvas is not laid out
  // Lets the pass for the new rects run first, so that the count below starts from rest.
  engine.Tick(0.02f);
  const int64_t passes = Ui().LayoutPasses();
  ball.SetActive(false);
  engine.Tick(0.02f);
  ball.SetActive(true);
  stray.SetEnabled(false);
  engine.Tick(0.02f);
  EXPECT_EQ(Ui().LayoutPasses(), passes) << "objects and components outside every canvas";

  // Hidden while its parent moves, the child is placed when it shows again.
  child.Object().SetActive(false);
  engine.Tick(0.02f);
  ASSERT_EQ(Ui().LayoutPasses(), passes + 1) << "an object under the canvas";
  panel.SetAnchoredPosition({30, 0});
  engine.Tick(0.02f);
  ball.SetActive(false);  // counted with the change inside, not instead of it
  child.Object().SetActive(true);
  engine.Tick(0.02f);
  // The panel's move and the child's return together add one pass over two frames. The ball's
  // change falls in the same frame as the child's and must not hide it.
  EXPECT_EQ(Ui().LayoutPasses(), passes + 2) << "the child shown again";
  // Ten units at scale 0.5: the child sits 5 pixels to the right of the panel, which has moved
  // since the child was hidden.
  EXPECT_NEAR(child.GetTransform().Position().x, panel.GetTransform().Position().x + 10 * canvas->ScaleFactor(), 1e-3f);

  canvasObject.SetActive(false);
  engine.Tick(0.02f);
  EXPECT_EQ(Ui().LayoutPasses(), passes + 3) << "the canvas itself";
}

TEST_F(UiLayoutTest, ARectsSizeFollowsEveryChangeAboveItWithoutAPass) {
  // A stretched child measures against its parent, the parent against the canvas; a size read
  // between frames must see each change at once, however often it was read before.
  struct Case {
    const char* what;
    std::function<void(UiRect& parent, UiRect& child, UiRect& other)> change;
    // A function and not a value, because the canvas's size has to be read after the change has
    // been made.
    std::function<Vector2()> holderSize;  // the size the child then measures against
  };
  const Case cases[] = {
      {"the parent's size",
       [](UiRect& parent, UiRect&, UiRect&) {
         parent.SetSizeDelta({300, 100});
       },
       [] { return Vector2(300, 100); }},
      {"the parent's anchors",
       [](UiRect& parent, UiRect&, UiRect&) {
         parent.SetAnchorMin({0, 0});
         // The anchors span half the canvas's width and none of its height, and the stored 200 x
         // 200 is added: 540 + 200 = 740 by 0 + 200 = 200.
         parent.SetAnchorMax({0.5f, 0});
       },
       [this] { return Vector2(canvas->Size().x * 0.5f + 200, 200); }},
      {"a new parent",
       [](UiRect&, UiRect& child, UiRect& other) { child.GetTransform().SetParent(&other.GetTransform()); },
       [] { return Vector2(40, 40); }},
      {"the screen, through a parent stretched over the canvas",
       [this](UiRect& parent, UiRect& child, UiRect&) {
         parent.SetAnchorMin({0, 0});
         parent.SetAnchorMax({1, 1});
         parent.SetSizeDelta({0, 0});
         engine.Tick(0.02f);
         // This read gives the child a chance to remember its size before the canvas changes; the
         // check after the change then fails if the old size is still in use.
         EXPECT_EQ(child.Size(), canvas->Size() - Vector2(20, 20));
         canvas->referenceSize = {2000, 1000};
         engine.Tick(0.02f);
       },
       [this] { return canvas->Size(); }},
  };
  for (const Case& c : cases) {
    UiRect& parent = AddRect(canvasObject, c.what, {0, 0}, {200, 200});
    UiRect& other = AddRect(canvasObject, "Other", {0, 0}, {40, 40});
    UiRect& child = AddRect(parent.Object(), "Child", {0, 0}, {-20, -20});
    child.SetAnchorMin({0, 0});
    child.SetAnchorMax({1, 1});
    engine.Tick(0.02f);
    EXPECT_EQ(child.Size(), Vector2(180, 180)) << c.what;
    c.change(parent, child, other);
    // No tick stands between the change and this read, apart from the one the screen case runs
    // itself.
    EXPECT_EQ(child.Size(), c.holderSize() - Vector2(20, 20)) << c.what;
    canvas->referenceSize = {1080, 1920};
    // Both are destroyed, since the child may by now belong to the other parent and go with that
    // one.
    engine.DestroyImmediate(parent.Object());
    engine.DestroyImmediate(other.Object());
  }
}
