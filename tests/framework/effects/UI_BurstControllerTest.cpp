/*
 * Plays bursts of pooled coin images from an origin rectangle to a counter and checks their
 * placement, flight, hiding and completion event. The fixture builds the canvas, counter and coin
 * template once, and MakeBurst adds a layer whose controller builds its pool when the layer is
 * activated. Tests call Burst, advance time in steps of 0.01 s and read the images' rectangles and
 * active flags. The completion event is recorded as a game time in the shared events list.
 * Rejected bursts are checked through the captured log.
 */
#include "framework/effects/UI_BurstController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "framework/effects/EffectsTypes.h"
#include "framework/effects/UI_BurstEntity.h"
#include "framework/random/D_Rng.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Format.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRect.h"
#include "tests/support/TestLog.h"

using D_Framework::D_Rng;
using D_Framework::UI_BurstController;
using D_Framework::UI_BurstEntity;
using engine::Vector2;

namespace {

// The origin rectangle reaches half its size to each side of kOrigin, so images start with x from
// 0 to 200 and y from -250 to -150. The counter lies well outside that area, which gives each
// image a real distance to fly.
constexpr int kImages = 5;
const Vector2 kOrigin{100, -200};
const Vector2 kOriginSize{200, 100};
const Vector2 kCounter{-300, 800};

engine::UiRect& AddRect(engine::SceneObject& object, Vector2 position, Vector2 size) {
  engine::UiRect& rect = object.AddComponent<engine::UiRect>();
  rect.SetAnchoredPosition(position);
  rect.SetSizeDelta(size);
  return rect;
}

/// A canvas with a gold counter, and a full-screen burst layer holding the origin rectangle.
class UI_BurstControllerTest : public ::testing::Test {
 protected:
  UI_BurstControllerTest() {
    engine::SceneObject& canvasObject = engine.CreateObject("Canvas");
    canvas = &canvasObject.AddComponent<engine::Canvas>();
    counter = &AddRect(engine.CreateObject("Counter", &canvasObject.GetTransform()), kCounter, {80, 80});
    coin = &engine.CreateObject("Coin");
    AddRect(*coin, {0, 0}, {40, 40});
    coin->AddComponent<engine::UiImage>();
    coin->AddComponent<UI_BurstEntity>();
    coin->SetActive(false);  // a template, never shown itself
  }

  /// The burst layer with one kind of kImages coins, made with these times and random settings.
  UI_BurstController& MakeBurst(float time, float offset, bool useSeed = true, int32_t seed = 3,
                                const char* name = "Burst") {
    engine::SceneObject& layer = engine.CreateObject(name, &canvas->GetTransform());
    // Kept inactive until every field is set, because the controller creates its pool from
    // itemsToPool in its creation step. Activating the layer at the end triggers that step.
    layer.SetActive(false);
    engine::UiRect& layerRect = AddRect(layer, {0, 0}, {0, 0});
    // Anchors stretched over the whole parent with a zero size delta make the layer cover the
    // canvas. Image positions under the layer can then be compared directly with the counter's
    // position under the canvas.
    layerRect.SetAnchorMin({0, 0});
    layerRect.SetAnchorMax({1, 1});
    engine::UiRect& origin = AddRect(engine.CreateObject("Origin", &layer.GetTransform()), kOrigin, kOriginSize);
    UI_BurstController& burst = layer.AddComponent<UI_BurstController>();
    burst.randomData.useSeed = useSeed;
    burst.randomData.seed = seed;
    UI_BurstController::UI_BurstObjectPoolItem item;
    item.pooledObject = engine::ObjectRef(coin);
    item.pooledAmount = kImages;
    item.target = engine::Handle<engine::UiRect>(counter);
    item.originBounds = engine::Handle<engine::UiRect>(&origin);
    item.targetCanvas = engine::Handle<engine::Canvas>(canvas);
    item.transitionTime = time;
    item.transitionTimeOffset = offset;
    burst.itemsToPool.push_back(item);
    // Stores when the event came, so tests can check both how often it was raised and at what
    // time.
    burst.OnAllImagesReached.AddListener([this] { events.push_back(engine.GameTime()); });
    layer.SetActive(true);
    return burst;
  }

  std::vector<engine::SceneObject*> Images(UI_BurstController& burst) {
    std::vector<engine::SceneObject*> images;
    engine::Transform& layer = burst.GetTransform();
    // Pool copies are direct children of the layer, next to the origin rectangle, which is told
    // apart by its name. Child order is also the order in which the images draw their random
    // values, which the replay test relies on.
    for (int i = 0; i < layer.ChildCount(); ++i)
      if (layer.Child(i).Object().Name() != "Origin") images.push_back(&layer.Child(i).Object());
    return images;
  }

  static Vector2 Position(engine::SceneObject* image) {
    // The image must carry a UiRect; pool copies get theirs from the coin template.
    return image->GetComponent<engine::UiRect>()->AnchoredPosition();
  }

  static int ActiveCount(const std::vector<engine::SceneObject*>& images) {
    int active = 0;
    for (engine::SceneObject* image : images) active += image->ActiveSelf() ? 1 : 0;
    return active;
  }

  // With the default delta, 100 frames make one second, the transition time used throughout these
  // tests.
  void Frames(int count, float delta = 0.01f) {
    for (int i = 0; i < count; ++i) engine.Tick(delta);
  }

  // Destroyed after the engine, since members go in reverse order of declaration. The pointers
  // below refer to objects owned by the engine.
  testing_support::QuietCapture log;
  engine::Engine engine;
  engine::Canvas* canvas = nullptr;
  engine::UiRect* counter = nullptr;
  engine::SceneObject* coin = nullptr;
  std::vector<double> events;
};

}  // namespace

TEST_F(UI_BurstControllerTest, ThePoolsAreMadeOnCreationAsInactiveChildren) {
  UI_BurstController& burst = MakeBurst(1, 0);
  EXPECT_EQ(burst.PoolCount(), 1);
  std::vector<engine::SceneObject*> images = Images(burst);
  ASSERT_EQ(images.size(), static_cast<size_t>(kImages));
  EXPECT_EQ(ActiveCount(images), 0);
}

TEST_F(UI_BurstControllerTest, EachImageDrawsXThenYThenLifetimeSoASeedReplaysTheBurst) {
  UI_BurstController& burst = MakeBurst(1, 0.5f, true, 11);
  std::vector<engine::SceneObject*> images = Images(burst);
  burst.Burst(0);
  // A second generator with the same seed has to make the same draws in the same order. One draw
  // more, less or out of turn would shift every value after it.
  D_Rng replay(11);
  std::vector<float> lifetimes;
  for (engine::SceneObject* image : images) {
    EXPECT_TRUE(image->ActiveSelf());
    // The range is half the origin's width, 200 / 2, and for y half its height, 100 / 2, measured
    // from the centre.
    const float dx = replay.RollRandomFloatInRange(-100, 100);
    const float dy = replay.RollRandomFloatInRange(-50, 50);
    // Transition time plus offset comes first and time minus offset second: 1 + 0.5 and 1 - 0.5.
    lifetimes.push_back(replay.RollRandomFloatInRange(1.5f, 0.5f));
    EXPECT_EQ(Position(image), Vector2(kOrigin.x + dx, kOrigin.y + dy));
  }
  // Lifetimes between 0.5 and 1.5 s; each image hides at its own, the event comes at 1.5 s.
  std::vector<double> hiddenAt(images.size(), -1);
  // Two seconds of frames, enough to pass the longest possible lifetime of 1.5 s. Only the first
  // frame in which an image is found hidden is kept.
  for (int frame = 0; frame < 200; ++frame) {
    Frames(1);
    for (size_t i = 0; i < images.size(); ++i)
      if (hiddenAt[i] < 0 && !images[i]->ActiveSelf()) hiddenAt[i] = engine.GameTime();
  }
  for (size_t i = 0; i < images.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_GE(lifetimes[i], 0.5f);
    EXPECT_LE(lifetimes[i], 1.5f);
    // Hiding happens on frame boundaries: a lifetime of 0.734 s ends in the frame at 0.74 s. The
    // extra 1e-5 absorbs rounding in the summed deltas.
    EXPECT_GE(hiddenAt[i], lifetimes[i] - 1e-5);
    EXPECT_LT(hiddenAt[i], lifetimes[i] + 0.01 + 1e-5) << "hidden in the first frame that reaches its lifetime";
  }
  ASSERT_EQ(events.size(), 1u);
  // The event waits for the longest possible lifetime, 1 + 0.5 s, and not for the longest one
  // drawn.
  EXPECT_NEAR(events[0], 1.5, 0.01 + 1e-5);
}

TEST_F(UI_BurstControllerTest, WithoutOffsetEveryImageHidesAtTheTransitionTimeTogetherWithTheEvent) {
  // A zero offset shrinks the lifetime range to exactly 1 s. The generator is unseeded, so start
  // positions can only be checked against the origin's bounds.
  UI_BurstController& burst = MakeBurst(1, 0, false);
  std::vector<engine::SceneObject*> images = Images(burst);
  burst.Burst(0);
  for (engine::SceneObject* image : images) {
    const Vector2 p = Position(image);
    EXPECT_GE(p.x, kOrigin.x - 100);
    EXPECT_LE(p.x, kOrigin.x + 100);
    EXPECT_GE(p.y, kOrigin.y - 50);
    EXPECT_LE(p.y, kOrigin.y + 50);
  }
  Frames(99);  // 0.99 s
  EXPECT_EQ(ActiveCount(images), kImages);
  EXPECT_TRUE(events.empty());
  Frames(1);  // 1 s
  EXPECT_EQ(ActiveCount(images), 0);
  EXPECT_EQ(events.size(), 1u);
}

TEST_F(UI_BurstControllerTest, ImagesFlyInAStraightLineToTheCentreOfTheTarget) {
  UI_BurstController& burst = MakeBurst(1, 0);
  engine::SceneObject* image = Images(burst)[0];
  burst.Burst(0);
  // Must be read before the first frame, while the image still stands at its drawn start.
  const Vector2 start = Position(image);
  const Vector2 way = kCounter - start;
  // How far along the line from the start to the counter's centre, and how far off it.
  auto along = [&] { return glm::dot(Position(image) - start, way) / glm::dot(way, way); };
  auto off = [&] {
    // The cross product divided by the length of the way is the perpendicular distance from the
    // line.
    return std::fabs((Position(image) - start).x * way.y - (Position(image) - start).y * way.x) / glm::length(way);
  };
  Frames(50);  // halfway through its lifetime
  // One frame covers 0.01 of the way, so the tolerance allows being a single frame early or late.
  EXPECT_NEAR(along(), 0.5f, 0.011f);
  EXPECT_LT(off(), 0.01f);
  Frames(49);  // the last frame before it hides
  EXPECT_NEAR(along(), 1.0f, 0.021f);
  EXPECT_LT(off(), 0.01f);
}

TEST_F(UI_BurstControllerTest, ASecondBurstMovesTheSameImagesButTheFirstBurstsHidesStillComeOnTime) {
  UI_BurstController& burst = MakeBurst(1, 0, false);
  std::vector<engine::SceneObject*> images = Images(burst);
  burst.Burst(0);
  std::vector<Vector2> first;
  for (engine::SceneObject* image : images) first.push_back(Position(image));
  Frames(50);
  // Takes the same images again while they are still flying and gives them new starting points.
  burst.Burst(0);
  int moved = 0;
  for (size_t i = 0; i < images.size(); ++i) moved += Position(images[i]) != first[i] ? 1 : 0;
  EXPECT_EQ(moved, kImages);
  // Hides belong to the burst that scheduled them, and a later burst does not cancel them. The
  // images therefore vanish at 1 s although the second burst began only at 0.5 s.
  Frames(50);  // 1 s: the first burst's hides
  EXPECT_EQ(ActiveCount(images), 0);
  EXPECT_EQ(events.size(), 1u);
  Frames(50);  // 1.5 s: the second burst's event
  EXPECT_EQ(events.size(), 2u);
}

TEST_F(UI_BurstControllerTest, TwoFreshControllersWithTheSameSeedPlaceTheSameWay) {
  UI_BurstController& a = MakeBurst(1, 0.5f, true, 5, "A");
  UI_BurstController& b = MakeBurst(1, 0.5f, true, 5, "B");
  a.Burst(0);
  // A bursts first, so a generator shared by both controllers would hand B later draws and other
  // positions.
  b.Burst(0);
  std::vector<engine::SceneObject*> imagesA = Images(a), imagesB = Images(b);
  for (size_t i = 0; i < imagesA.size(); ++i) EXPECT_EQ(Position(imagesA[i]), Position(imagesB[i]));
}

TEST_F(UI_BurstControllerTest, AnIndexOutsideTheAuthoredKindsLogsOneErrorAndShowsNothing) {
  UI_BurstController& burst = MakeBurst(1, 0);
  std::vector<engine::SceneObject*> images = Images(burst);
  // There is one kind, so 1 is the first index past the end and -1 the first below the start.
  for (int32_t index : {1, -1}) {
    log.Clear();
    burst.Burst(index);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.CountPrefix(
                  engine::Format("UI_BurstController.Burst on \"Canvas/Burst\": no burst kind {0} (it has 1)", index)),
              1);
  }
  EXPECT_EQ(ActiveCount(images), 0);
  // Runs for 2 s, past the 1 s transition, so an event scheduled in spite of the error would show
  // up.
  Frames(200);
  EXPECT_TRUE(events.empty());
}

TEST_F(UI_BurstControllerTest, AKindWithoutItsRectanglesOrCanvasLogsOneErrorAndShowsNothing) {
  UI_BurstController& burst = MakeBurst(1, 0);
  std::vector<engine::SceneObject*> images = Images(burst);
  // A reference into the controller's own list: clearing a field here changes what the next Burst
  // reads. It stays valid only while the list is not resized.
  UI_BurstController::UI_BurstObjectPoolItem& item = burst.itemsToPool[0];
  const UI_BurstController::UI_BurstObjectPoolItem authored = item;
  struct Case {
    const char* field;
    std::function<void()> clear;
  };
  const std::vector<Case> cases = {{"originBounds", [&] { item.originBounds = {}; }},
                                   {"target", [&] { item.target = {}; }},
                                   {"targetCanvas", [&] { item.targetCanvas = {}; }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    // Restores all fields first, so each case lacks exactly one of them and the error must name
    // that one.
    item = authored;
    c.clear();
    log.Clear();
    burst.Burst(0);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.CountPrefix(engine::Format(
                  "UI_BurstController.Burst on \"Canvas/Burst\": itemsToPool[0].{0} is not set", c.field)),
              1);
    EXPECT_EQ(ActiveCount(images), 0);
  }
}

TEST_F(UI_BurstControllerTest, ThePreviewButtonPlaysTheBurstOfPreviewIndex) {
  engine::TypeRegistry types;
  D_Framework::RegisterEffectsTypes(types);
  ASSERT_TRUE(types.Problems().empty());
  UI_BurstController& burst = MakeBurst(1, 0);
  std::vector<engine::SceneObject*> images = Images(burst);
  burst.previewIndex = 0;
  // The button is found by its registered name and run on the component, the way a tool without
  // knowledge of the class would do it.
  types.FindType("UI_BurstController")->FindButton("PreviewBurst")->run(burst);
  EXPECT_EQ(ActiveCount(images), kImages);
  // The index is read at each press, and a bad one ends in the same error line as a direct call to
  // Burst.
  burst.previewIndex = 3;
  types.FindType("UI_BurstController")->FindButton("PreviewBurst")->run(burst);
  EXPECT_EQ(log.CountPrefix("UI_BurstController.Burst on \"Canvas/Burst\": no burst kind 3 (it has 1)"), 1);
}
