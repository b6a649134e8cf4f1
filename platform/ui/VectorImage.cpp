/*
 * Turns one shape into outline points: half sizes are checked first, points are built about the
 * shape's own middle, and Place rotates and moves each into the unit square. Points are appended,
 * so one vector can gather several shapes, and the returned count tells how many belong to this
 * one.
 */
#include "platform/ui/VectorImage.h"

#include <cmath>

namespace engine {

namespace {

constexpr float kTwoPi = 6.28318530718f;
constexpr float kDegToRad = 0.017453292519943295f;

// Turns the piece's local point (in units of the unit square, about its centre) into place.
Vector2 Place(const VectorShape& shape, Vector2 local) {
  float radians = shape.rotation * kDegToRad;
  float c = std::cos(radians), s = std::sin(radians);
  return shape.center + Vector2(local.x * c - local.y * s, local.x * s + local.y * c);
}

void AddEllipse(const VectorShape& shape, Vector2 radii, std::vector<Vector2>& out) {
  // Stops one step short of the full turn, so the first point is not repeated.
  for (int i = 0; i < kVectorRoundSegments; ++i) {
    float angle = kTwoPi * static_cast<float>(i) / kVectorRoundSegments;
    out.push_back(Place(shape, {radii.x * std::cos(angle), radii.y * std::sin(angle)}));
  }
}

int AddRect(const VectorShape& shape, Vector2 half, std::vector<Vector2>& out) {
  // With half.x at 0.5, a radius of 0.8 becomes 0.5, so neighbouring arcs never cross.
  Vector2 radius{std::fmin(std::fmax(shape.cornerRadius.x, 0.0f), half.x),
                 std::fmin(std::fmax(shape.cornerRadius.y, 0.0f), half.y)};
  // One zero radius is enough to make all four corners square.
  if (!(radius.x > 0 && radius.y > 0)) {
    for (Vector2 corner :
         {Vector2(-half.x, -half.y), Vector2(half.x, -half.y), Vector2(half.x, half.y), Vector2(-half.x, half.y)})
      out.push_back(Place(shape, corner));
    return 4;
  }
  // Each corner's quarter circle, counter-clockwise from the lower-right corner.
  constexpr int kQuarter = kVectorRoundSegments / 4;
  const Vector2 centres[4] = {{half.x - radius.x, -half.y + radius.y},
                              {half.x - radius.x, half.y - radius.y},
                              {-half.x + radius.x, half.y - radius.y},
                              {-half.x + radius.x, -half.y + radius.y}};
  for (int corner = 0; corner < 4; ++corner)
    for (int i = 0; i <= kQuarter; ++i) {
      // Corner 0 sweeps from -90 to 0 degrees, corner 1 from 0 to 90. Both ends count: 9 points a
      // corner, 36 in all.
      float angle = kTwoPi * (static_cast<float>(corner) - 1 + static_cast<float>(i) / kQuarter) / 4;
      out.push_back(Place(shape, centres[corner] + Vector2(std::cos(angle), std::sin(angle)) * radius));
    }
  return 4 * (kQuarter + 1);
}

}  // namespace

int VectorShapeOutline(const VectorShape& shape, std::vector<Vector2>& out) {
  const Vector2 half = shape.size * 0.5f;
  // The negated test refuses a NaN size too, before anything is appended.
  if (!(half.x > 0 && half.y > 0)) return 0;
  switch (shape.kind) {
    case VectorShapeKind::Rect:
      return AddRect(shape, half, out);
    case VectorShapeKind::Ellipse:
      AddEllipse(shape, half, out);
      return kVectorRoundSegments;
    case VectorShapeKind::Ring: {
      // The cap keeps the inner radii from going negative.
      float band = std::fmin(shape.thickness, std::fmin(half.x, half.y));
      if (!(band > 0)) return 0;
      AddEllipse(shape, half, out);
      AddEllipse(shape, half - Vector2(band, band), out);
      return 2 * kVectorRoundSegments;
    }
    case VectorShapeKind::Polygon:
      if (shape.points.size() < 3) return 0;
      for (const Vector2& p : shape.points) out.push_back(Place(shape, p * shape.size));
      return static_cast<int>(shape.points.size());
  }
  return 0;
}

}  // namespace engine
