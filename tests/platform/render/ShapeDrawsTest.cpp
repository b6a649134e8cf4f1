/*
 * Builds small scenes, turns them into a flat list of draws with CollectShapeDraws, and reads
 * mesh, colour, pattern and placement back from that list. The tests index the list directly, so
 * the order in which objects are created matters to the expectations. Column 3 of a model matrix
 * holds its translation, which is how a drawn part's world position is read.
 */
#include "platform/render/ShapeDraws.h"

#include <gtest/gtest.h>

#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"

using namespace engine;

TEST(ShapeDrawsTest, OnlyVisibleShapesOnActiveObjectsAreDrawnInSceneOrder) {
  Engine engine;
  SceneObject& pitch = engine.CreateObject("Pitch");
  pitch.AddComponent<Shape>(ShapeKind::Plane, Vector3(10, 0, 20), Color{0, 1, 0, 1});
  SceneObject& hidden = engine.CreateObject("Hidden");
  hidden.AddComponent<Shape>();
  // Here the whole object is inactive, while the next case keeps its object active and switches
  // off only the component; either must be enough to drop the shape.
  hidden.SetActive(false);
  SceneObject& disabled = engine.CreateObject("Disabled");
  disabled.AddComponent<Shape>().SetEnabled(false);
  SceneObject& clear = engine.CreateObject("Clear");
  // Object and component are both active here, so only the alpha of 0 can keep this box out of the
  // list.
  clear.AddComponent<Shape>(ShapeKind::Box, Vector3(1, 1, 1), Color{1, 1, 1, 0});
  SceneObject& player = engine.CreateObject("Player");
  player.GetTransform().SetPosition({3, 0, 0});
  SceneObject& body = player.CreateChild("Body");
  body.GetTransform().SetLocalPosition({0, 1, 0});
  body.AddComponent<Shape>(ShapeKind::Capsule, Vector3(1, 2, 1), Color{1, 0, 0, 0.5f});

  std::vector<ShapeDraw> draws;
  CollectShapeDraws(engine.ActiveScene(), draws);
  ASSERT_EQ(draws.size(), 1u + 3u);  // the plane, then the capsule's three parts
  EXPECT_EQ(draws[0].mesh, UnitMesh::Square);
  EXPECT_EQ(draws[0].color, (Color{0, 1, 0, 1}));
  for (size_t i = 1; i < draws.size(); ++i) {
    EXPECT_EQ(draws[i].color, (Color{1, 0, 0, 0.5f}));
    // Every capsule part is centred on the body's axis, at world x 3.
    EXPECT_FLOAT_EQ(draws[i].model[3].x, 3.0f);
  }
  EXPECT_FLOAT_EQ(draws[3].model[3].y, 1.0f) << "the cylinder sits at the body's centre";

  // With the capsule gone only the plane is left; if the old entries were kept, the count would be
  // 5 instead of 1.
  body.SetActive(false);
  CollectShapeDraws(engine.ActiveScene(), draws);
  EXPECT_EQ(draws.size(), 1u) << "collecting again starts from an empty list";
}

TEST(ShapeDrawsTest, ShapesOnAndBelowAnAnimatorAreDrawnInItsPose) {
  Engine engine;
  SceneObject& keeper = engine.CreateObject("Keeper");
  keeper.GetTransform().SetPosition({2, 0, 5});
  Animator& animator = keeper.AddComponent<Animator>();
  animator.poses.push_back({"Knocked", {0, 0, 90}, {0, 0.5f, 0}, 0, -1});
  SceneObject& body = keeper.CreateChild("Body");
  body.GetTransform().SetLocalPosition({0, 1, 0});
  body.AddComponent<Shape>(ShapeKind::Box, Vector3(0.5f, 2, 0.5f), Color{});
  std::vector<ShapeDraw> draws;
  CollectShapeDraws(engine.ActiveScene(), draws);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_TRUE(ApproximatelyEqual(Vector3(draws[0].model[3]), Vector3(2, 1, 5))) << "standing";

  animator.SetTrigger("Knocked");  // turned about the keeper's feet: the body lies towards -x
  CollectShapeDraws(engine.ActiveScene(), draws);
  // The body's offset (0, 1, 0) turned 90 degrees about z becomes (-1, 0, 0); adding the pose's
  // (0, 0.5, 0) and the keeper's (2, 0, 5) gives (1, 0.5, 5).
  EXPECT_TRUE(ApproximatelyEqual(Vector3(draws[0].model[3]), Vector3(1, 0.5f, 5))) << Vector3(draws[0].model[3]).x;
  EXPECT_EQ(body.GetTransform().Position(), Vector3(2, 1, 5)) << "only the drawing moves";
}

TEST(ShapeDrawsTest, ASpheresPatternReachesItsDrawAndOtherKindsIgnoreIt) {
  Engine engine;
  for (ShapeKind kind : {ShapeKind::Sphere, ShapeKind::Box}) {
    Shape& shape = engine.CreateObject(ShapeKindName(kind)).AddComponent<Shape>(kind, Vector3(1, 1, 1), Color{});
    // Both kinds get the same pattern, so a box draw without one shows that collecting filters by
    // kind.
    shape.pattern = ShapePattern::BallPanels;
    shape.patternColor = Color{0.1f, 0.1f, 0.1f, 1};
  }
  std::vector<ShapeDraw> draws;
  CollectShapeDraws(engine.ActiveScene(), draws);
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].pattern, ShapePattern::BallPanels);
  EXPECT_EQ(draws[0].patternColor, (Color{0.1f, 0.1f, 0.1f, 1}));
  EXPECT_EQ(draws[1].pattern, ShapePattern::None) << "a box has no panels";
}
