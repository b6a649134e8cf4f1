#include "platform/tween/CatmullRomPath.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "platform/core/Format.h"
#include "platform/core/Log.h"

namespace engine {

namespace {
bool IsFinite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

CatmullRomPath::CatmullRomPath(std::span<const Vector3> points, int resolution) { Rebuild(points, resolution); }

bool CatmullRomPath::Rebuild(std::span<const Vector3> points, int resolution) {
  if (resolution < 1) {
    Log::Error(Format("CatmullRomPath: resolution must be at least 1, got {0}", resolution));
    points_.clear();
    distances_.clear();
    cubics_.clear();
    return false;
  }
  resolution_ = resolution;
  return Rebuild(points);
}

bool CatmullRomPath::Rebuild(std::span<const Vector3> points) {
  std::string problem;
  if (points.size() < 2) problem = Format("needs at least 2 points, got {0}", points.size());
  for (size_t i = 0; problem.empty() && i < points.size(); ++i) {
    if (!IsFinite(points[i])) problem = Format("point {0} is not a finite position", i);
  }
  if (!problem.empty()) {
    Log::Error("CatmullRomPath: " + problem);
    points_.clear();
    distances_.clear();
    cubics_.clear();
    return false;
  }
  StorePoints(points);
  MeasureSamples();
  return true;
}

void CatmullRomPath::Reserve(int points, int resolution) {
  if (points < 2 || resolution < 1) return;
  points_.reserve(static_cast<size_t>(points));
  distances_.reserve(static_cast<size_t>(points - 1) * static_cast<size_t>(resolution) + 1);
  cubics_.reserve(static_cast<size_t>(points - 1));
}

void CatmullRomPath::StorePoints(std::span<const Vector3> points) {
  // The points may be (part of) the path's own, as when only the resolution changes: copying
  // toward the front is safe then, assigning a vector from itself is not.
  std::less<const Vector3*> before;
  const Vector3* own = points_.data();
  bool inside = !before(points.data(), own) && before(points.data(), own + points_.size());
  if (!inside) {
    points_.assign(points.begin(), points.end());
    return;
  }
  std::copy(points.begin(), points.end(), points_.begin());
  // Shrinking has to come after the copy, because it destroys the tail that the copy may still
  // read from.
  points_.resize(points.size());
}

void CatmullRomPath::MeasureSamples() {
  int segments = static_cast<int>(points_.size()) - 1;
  distances_.resize(static_cast<size_t>(segments) * resolution_ + 1);
  cubics_.resize(static_cast<size_t>(segments));
  distances_[0] = 0.0f;
  Vector3 previous = points_.front();
  size_t sample = 1;
  for (int segment = 0; segment < segments; ++segment) {
    const Cubic& cubic = cubics_[static_cast<size_t>(segment)] = SegmentCubic(segment);
    for (int step = 1; step <= resolution_; ++step, ++sample) {
      Vector3 current = cubic.At(static_cast<float>(step) / resolution_);
      distances_[sample] = distances_[sample - 1] + Distance(previous, current);
      previous = current;
    }
  }
}

Vector3 CatmullRomPath::ControlPoint(int index) const {
  int last = static_cast<int>(points_.size()) - 1;
  // Phantom points mirror the neighbour across each end, so the end tangent points along the
  // first (last) segment instead of flattening out.
  if (index < 0) return 2.0f * points_[0] - points_[1];
  if (index > last) return 2.0f * points_[last] - points_[last - 1];
  return points_[index];
}

CatmullRomPath::Cubic CatmullRomPath::SegmentCubic(int segment) const {
  Vector3 p0 = ControlPoint(segment - 1);
  Vector3 p1 = ControlPoint(segment);
  Vector3 p2 = ControlPoint(segment + 1);
  Vector3 p3 = ControlPoint(segment + 2);
  return {2.0f * p1, p2 - p0, 2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3, 3.0f * p1 - p0 - 3.0f * p2 + p3};
}

Vector3 CatmullRomPath::Cubic::At(float t) const {
  float t2 = t * t;
  float t3 = t2 * t;
  return 0.5f * (constant + linear * t + quadratic * t2 + cubic * t3);
}

Vector3 CatmullRomPath::SegmentPoint(int segment, float t) const { return cubics_[static_cast<size_t>(segment)].At(t); }

Vector3 CatmullRomPath::PointAtParameter(float u) const {
  if (!IsValid()) return Vector3(0.0f);
  int segments = static_cast<int>(points_.size()) - 1;
  if (!(u > 0.0f)) return points_.front();  // NaN too
  if (u >= static_cast<float>(segments)) return points_.back();
  // A u of 2.25 means segment 2 at t = 0.25; the checks above keep the segment in range.
  int segment = static_cast<int>(u);
  return SegmentPoint(segment, u - static_cast<float>(segment));
}

size_t CatmullRomPath::SampleBefore(float distance) const {
  // A tween walks forward a few samples each frame: the interval found last time, or one a short
  // walk after it, holds the distance; a jump elsewhere searches.
  constexpr size_t kWalk = 16;
  size_t index = std::min(lastSample_, distances_.size() - 2);
  for (size_t tries = 0; tries < kWalk && distances_[index] <= distance; ++tries, ++index)
    if (distance < distances_[index + 1]) return lastSample_ = index;
  auto after = std::upper_bound(distances_.begin(), distances_.end(), distance);
  return lastSample_ = static_cast<size_t>(after - distances_.begin()) - 1;
}

Vector3 CatmullRomPath::PointAtDistance(float distance) const {
  if (!IsValid()) return Vector3(0.0f);
  if (!(distance > 0.0f)) return points_.front();  // NaN too
  if (distance >= Length()) return points_.back();
  // The first sample beyond `distance` closes the sample interval that holds it; within the
  // interval the parameter moves in proportion to the distance.
  size_t index = SampleBefore(distance);
  float start = distances_[index];
  float span = distances_[index + 1] - start;
  float within = span > 0.0f ? (distance - start) / span : 0.0f;
  int segment = static_cast<int>(index) / resolution_;
  int step = static_cast<int>(index) % resolution_;
  return SegmentPoint(segment, (static_cast<float>(step) + within) / static_cast<float>(resolution_));
}

Vector3 CatmullRomPath::PointAtFraction(float fraction) const {
  if (!IsValid()) return Vector3(0.0f);
  if (!(fraction > 0.0f)) return points_.front();
  // Returning the end directly keeps rounding in the multiplication below from missing it.
  if (fraction >= 1.0f) return points_.back();
  return PointAtDistance(fraction * Length());
}

}  // namespace engine
