/*
 * Turns a shape's raw `size` into the extent that is drawn, its local and world boxes, and a
 * message when the size is unsound. Dimensions repairs bad values and feeds LocalBounds, which
 * WorldBounds passes through the object's matrix. SizeProblem reads `size` itself, since the
 * repair would hide a negative or NaN edge.
 */
#include "platform/render/Shape.h"

#include <cmath>

#include "platform/core/Format.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace engine {

namespace {
float NonNegative(float v) { return v > 0 ? v : 0; }  // NaN compares false: 0
}  // namespace

bool Bounds::Contains(const Vector3& point) const {
  Vector3 lo = Min(), hi = Max();
  return point.x >= lo.x && point.x <= hi.x && point.y >= lo.y && point.y <= hi.y && point.z >= lo.z && point.z <= hi.z;
}

Vector3 Shape::Dimensions() const {
  Vector3 d{NonNegative(size.x), NonNegative(size.y), NonNegative(size.z)};
  switch (kind) {
    case ShapeKind::Plane:
      d.y = 0;
      break;
    case ShapeKind::Capsule: {
      // The wider diameter is the least height, because the round ends alone take that much: size
      // (1, 0.4, 2) gives (1, 2, 2).
      float width = d.x > d.z ? d.x : d.z;
      if (d.y < width) d.y = width;
      break;
    }
    case ShapeKind::Box:
    case ShapeKind::Sphere:
      break;
  }
  return d;
}

std::string Shape::SizeProblem() const {
  auto positive = [](float v) { return std::isfinite(v) && v > 0; };
  const char* need = nullptr;
  switch (kind) {
    case ShapeKind::Box:
      if (!positive(size.x) || !positive(size.y) || !positive(size.z)) need = "a box needs each edge";
      break;
    case ShapeKind::Sphere:
      if (!positive(size.x) || !positive(size.y) || !positive(size.z)) need = "a sphere needs each diameter";
      break;
    case ShapeKind::Capsule:
      // A height below the width passes, because Dimensions raises it. The shared sentence at the
      // end demands positive values, so this case words its own.
      if (!positive(size.x) || !positive(size.z) || !std::isfinite(size.y) || size.y < 0)
        return Format(
            "size ({0}, {1}, {2}): a capsule needs its diameters (x, z) positive and its height (y) zero "
            "or more, all finite",
            size.x, size.y, size.z);
      break;
    case ShapeKind::Plane:
      if (!positive(size.x) || !positive(size.z)) need = "a plane needs its width (x) and depth (z)";
      break;
  }
  if (!need) return {};
  return Format("size ({0}, {1}, {2}): {3} positive and finite", size.x, size.y, size.z, need);
}

Bounds Shape::LocalBounds() const { return Bounds{{0, 0, 0}, Dimensions() * 0.5f}; }

Bounds Shape::WorldBounds() const { return TransformBounds(LocalBounds(), GetTransform().LocalToWorld()); }

Bounds TransformBounds(const Bounds& local, const glm::mat4& localToWorld) {
  // The centre moves with the matrix; each world half-extent is the sum of the absolute
  // contributions of the local half-extents (the corner that reaches furthest on that axis).
  Vector3 center = Vector3(localToWorld * Vector4(local.center, 1.0f));
  // glm stores columns, so localToWorld[axis][world] is what local `axis` adds to `world`. A unit
  // cube turned 45 degrees about y gets 0.5 * 0.707 + 0.5 * 0.707 = 0.707 on x and z and keeps 0.5
  // on y.
  Vector3 extents{0, 0, 0};
  for (int world = 0; world < 3; ++world)
    for (int axis = 0; axis < 3; ++axis) extents[world] += std::fabs(localToWorld[axis][world]) * local.extents[axis];
  return Bounds{center, extents};
}

const char* ShapeKindName(ShapeKind kind) {
  switch (kind) {
    case ShapeKind::Box:
      return "Box";
    case ShapeKind::Sphere:
      return "Sphere";
    case ShapeKind::Capsule:
      return "Capsule";
    case ShapeKind::Plane:
      return "Plane";
  }
  return "";
}

}  // namespace engine
