#include "platform/render/ShapeDraws.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"

using namespace engine;

TEST(ShapeDrawsTest, OnlyVisibleShapesOnActiveObjectsAreDrawnInSceneOrder) {
  Engine engine;
  SceneObject& pitch = engine.CreateObject("Pitch");
  pitch.AddComponent<Shape>(ShapeKind::Plane, Vector3(10, 0, 20), Color{0, 1, 0, 1});
  SceneObject& hidden = engine.CreateObject("Hidden");
  hidden.AddComponent<Shape>();
  hidden.SetActive(false);
  SceneObject& disabled = engine.CreateObject("Disabled");
  disabled.AddComponent<Shape>().SetEnabled(false);
  SceneObject& clear = engine.CreateObject("Clear");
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

  body.SetActive(false);
  CollectShapeDraws(engine.ActiveScene(), draws);
  EXPECT_EQ(draws.size(), 1u) << "collecting again starts from an empty list";
}
