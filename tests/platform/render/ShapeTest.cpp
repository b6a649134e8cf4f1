/*
 * Checks a shape's own arithmetic: how the authored size becomes Dimensions, which sizes
 * SizeProblem refuses, and how local bounds become world bounds through the transform chain. The
 * size rules run as tables with one row per case, while the bounds and copy tests build objects or
 * boxes by hand. Bounds hold a centre and half sizes, so a box of size (1, 2, 4) has extents (0.5,
 * 1, 2).
 */
#include "platform/render/Shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/Engine.h"

using namespace engine;

namespace {

// Compares each axis separately, so a NaN left in any of them fails, because no comparison with
// NaN holds.
void ExpectNear(const Vector3& actual, const Vector3& expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

}  // namespace

TEST(ShapeTest, DimensionsFollowTheRuleOfEachKind) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    ShapeKind kind;
    Vector3 size, expected;
  } cases[] = {
      {"box as authored", ShapeKind::Box, {2, 3, 4}, {2, 3, 4}},
      {"negative and NaN axes are empty", ShapeKind::Box, {-2, nan, 4}, {0, 0, 4}},
      {"an ellipsoid keeps its diameters", ShapeKind::Sphere, {1, 2, 3}, {1, 2, 3}},
      {"a plane has no height", ShapeKind::Plane, {10, 5, 20}, {10, 0, 20}},
      {"a tall capsule as authored", ShapeKind::Capsule, {1, 3, 1}, {1, 3, 1}},
      {"a short capsule grows to its width", ShapeKind::Capsule, {2, 0.5f, 1}, {2, 2, 1}},
      {"the wider of x and z counts", ShapeKind::Capsule, {1, 1.5f, 3}, {1, 3, 3}},
  };
  // Capsules take the larger of x and z as their least height: (2, 0.5, 1) grows to height 2, and
  // (1, 1.5, 3) to height 3.
  for (const Case& c : cases) ExpectNear(Shape(c.kind, c.size, {}).Dimensions(), c.expected, c.what);
}

TEST(ShapeTest, ASizeIsRefusedWhereItsKindWouldDrawNothingOrNegative) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    ShapeKind kind;
    Vector3 size;
    const char* problem;  // empty: a sound size
  } cases[] = {
      {ShapeKind::Box, {2, 3, 4}, ""},
      {ShapeKind::Box, {2, 0, 4}, "size (2, 0, 4): a box needs each edge positive and finite"},
      {ShapeKind::Sphere, {1, -1, 1}, "size (1, -1, 1): a sphere needs each diameter positive and finite"},
      {ShapeKind::Sphere, {nan, 1, 1}, "size (nan, 1, 1): a sphere needs each diameter positive and finite"},
      {ShapeKind::Plane, {12, 0, 26}, ""},
      {ShapeKind::Plane, {12, -5, 26}, ""},
      {ShapeKind::Plane, {0, 0, 26}, "size (0, 0, 26): a plane needs its width (x) and depth (z) positive and finite"},
      {ShapeKind::Capsule, {0.5f, 0, 0.5f}, ""},
      {ShapeKind::Capsule,
       {0.5f, -1, 0.5f},
       "size (0.5, -1, 0.5): a capsule needs its diameters (x, z) positive and its height (y) zero or more, all "
       "finite"},
      {ShapeKind::Capsule,
       {0.5f, 1, inf},
       "size (0.5, 1, inf): a capsule needs its diameters (x, z) positive and its height (y) zero or more, all "
       "finite"},
  };
  // The authored size is judged by what its kind uses: a plane ignores its y, so -5 passes, and a
  // capsule of height 0 passes because Dimensions raises it to its width. The whole message is
  // compared, so changing its wording or number format breaks this test.
  for (const Case& c : cases) EXPECT_EQ(Shape(c.kind, c.size, {}).SizeProblem(), c.problem);
}

TEST(ShapeTest, WorldBoundsFollowPositionRotationAndScaleOfTheWholeChain) {
  Engine engine;
  SceneObject& parent = engine.CreateObject("Parent");
  parent.GetTransform().SetPosition({10, 0, 0});
  parent.GetTransform().SetLocalScale({2, 2, 2});
  SceneObject& child = parent.CreateChild("Child");
  child.GetTransform().SetLocalPosition({0, 1, 0});
  child.GetTransform().SetLocalEulerAngles({0, 90, 0});  // local x turns onto world -z / +z
  Shape& box = child.AddComponent<Shape>(ShapeKind::Box, Vector3(1, 2, 4), Color{});

  ExpectNear(box.LocalBounds().extents, {0.5f, 1, 2}, "local extents");
  // The parent's scale doubles the child's offset (0, 1, 0), which puts the centre at (10, 2, 0).
  // The local extents double to (1, 2, 4), and the quarter turn swaps x and z to give (4, 2, 1).
  Bounds world = box.WorldBounds();
  ExpectNear(world.center, {10, 2, 0}, "world centre");
  ExpectNear(world.extents, {4, 2, 1}, "world extents: x and z swapped, doubled");
}

TEST(ShapeTest, ATurnedBoxGetsTheBoxAroundItsCorners) {
  // A unit cube turned 45 degrees about y reaches sqrt(0.5) on x and z.
  glm::mat4 turned = glm::mat4_cast(FromEuler({0, 45, 0}));
  // A corner at (0.5, 0.5) in x and z reaches 0.5 * cos 45 + 0.5 * sin 45, about 0.707, along an
  // axis; y is untouched by the turn.
  Bounds b = TransformBounds(Bounds{{0, 0, 0}, {0.5f, 0.5f, 0.5f}}, turned);
  ExpectNear(b.extents, {std::sqrt(0.5f), 0.5f, std::sqrt(0.5f)}, "turned extents");
}

TEST(ShapeTest, BoundsContainTheirBorderAndNothingBeyond) {
  Bounds b{{1, 1, 1}, {1, 2, 3}};
  // Centre minus and plus extents give the corners (0, -1, -2) and (2, 3, 4), and both count as
  // inside.
  EXPECT_TRUE(b.Contains({0, -1, -2}));
  EXPECT_TRUE(b.Contains({2, 3, 4}));
  EXPECT_FALSE(b.Contains({2.001f, 1, 1}));
  EXPECT_FALSE(b.Contains({1, 1, -2.001f}));
}

TEST(ShapeTest, CopiesForInstantiationKeepTheLook) {
  Engine engine;
  auto original = SceneObject::CreateDetached("Template");
  original->AddComponent<Shape>(ShapeKind::Capsule, Vector3(1, 2, 1), Color{0.1f, 0.2f, 0.3f, 0.4f});
  SceneObject& copy = engine.Instantiate(*original);
  Shape* shape = copy.GetComponent<Shape>();
  // Stops the test before the null pointer would be read below.
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->kind, ShapeKind::Capsule);
  EXPECT_EQ(shape->size, Vector3(1, 2, 1));
  EXPECT_EQ(shape->color, (Color{0.1f, 0.2f, 0.3f, 0.4f}));
}
