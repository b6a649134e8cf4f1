#pragma once
// A smooth path through world points, walked at constant speed by arc length.

#include <span>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

/// A Catmull-Rom spline through two or more points, with mirrored end tangents (the path leaves
/// the first point heading for the second and reaches the last coming from the one before).
/// Arc length comes from `resolution` samples per segment, measured once when the path is
/// built; reading positions afterwards allocates nothing.
class CatmullRomPath {
 public:
  /// Samples per segment unless the caller gives another number.
  static constexpr int kDefaultResolution = 10;

  /// An empty path: length 0, every position the origin.
  CatmullRomPath() = default;
  /// A path through `points` (at least 2) with `resolution` samples per segment (at least 1).
  explicit CatmullRomPath(std::span<const Vector3> points, int resolution = kDefaultResolution);

  /// Rebuilds the path through `points`, keeping the resolution and reusing the storage already
  /// held. Fewer than 2 points or a non-finite point leave the path empty, with an error line.
  bool Rebuild(std::span<const Vector3> points);
  /// Rebuilds with a new resolution; a resolution below 1 is refused with an error line.
  bool Rebuild(std::span<const Vector3> points, int resolution);

  /// Makes room for a path of `points` points at `resolution` samples per segment, so that
  /// rebuilding one that size or smaller takes nothing from the heap.
  void Reserve(int points, int resolution);

  /// True when the path holds at least two points.
  bool IsValid() const { return points_.size() >= 2; }
  /// Arc length of the whole path, as measured by the samples.
  float Length() const { return distances_.empty() ? 0.0f : distances_.back(); }
  /// The point `distance` along the path from its start, clamped to [0, Length()].
  Vector3 PointAtDistance(float distance) const;
  /// The point at `fraction` (0..1, clamped) of the length: 0 is exactly the first point, 1
  /// exactly the last, equal steps of fraction cover equal distances.
  Vector3 PointAtFraction(float fraction) const;
  /// The point at spline parameter `u` in [0, point count - 1] (segment index plus position
  /// within it, clamped); not at constant speed, but exactly the control point at each integer.
  Vector3 PointAtParameter(float u) const;

  /// The control points.
  const std::vector<Vector3>& Points() const { return points_; }
  /// Samples per segment.
  int Resolution() const { return resolution_; }
  /// Arc length from the start at each sample: `Resolution()` per segment plus the end point.
  const std::vector<float>& SampleDistances() const { return distances_; }

 private:
  /// A segment's polynomial, its coefficients worked out once for all its points.
  struct Cubic {
    Vector3 constant, linear, quadratic, cubic;
    Vector3 At(float t) const;
  };

  Vector3 ControlPoint(int index) const;
  Cubic SegmentCubic(int segment) const;
  Vector3 SegmentPoint(int segment, float t) const;
  /// The last sample at or before `distance`, for 0 < distance < Length().
  size_t SampleBefore(float distance) const;
  void StorePoints(std::span<const Vector3> points);
  void MeasureSamples();

  std::vector<Vector3> points_;
  std::vector<float> distances_;
  /// Each segment's polynomial, worked out when the path is built rather than at every lookup.
  std::vector<Cubic> cubics_;
  int resolution_ = kDefaultResolution;
  mutable size_t lastSample_ = 0;  // where the last lookup ended: the next one starts there
};

}  // namespace engine
