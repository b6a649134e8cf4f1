#pragma once
// A trail behind a moving object (the ball): it keeps the recent positions of its object for
// `time` seconds so the window can draw a ribbon through them, fading from the start colour
// and width at the object to the end colour and width at the tail.

#include <array>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

/// One point of a trail: where the object was and when.
struct TrailPoint {
  /// World position of the object.
  Vector3 position{0, 0, 0};
  /// Game time at which it was there.
  double time = 0;
};

class TrailRenderer final : public Component {
  ENGINE_COMPONENT(TrailRenderer)

  /// Seconds a point stays on the trail.
  float time = 0.5f;
  /// Width at the object, in world units.
  float startWidth = 0.3f;
  /// Width at the tail.
  float endWidth = 0.0f;
  /// Colour at the object.
  Color startColor{1, 1, 1, 1};
  /// Colour at the tail.
  Color endColor{1, 1, 1, 0};
  /// The object must move this far before a new point is added.
  float minVertexDistance = 0.1f;
  /// Whether new points are added (existing ones still age out when off).
  bool emitting = true;

  /// Points a trail holds at most; the oldest give way.
  static constexpr int kCapacity = 64;

  TrailRenderer() = default;
  /// Copies the authored look; the points belong to the live trail.
  TrailRenderer(const TrailRenderer& other);

  /// Removes every point (a ball put back into play starts without a streak).
  void Clear() { count_ = 0; }
  /// Points on the trail, at most kCapacity.
  int PointCount() const { return count_; }
  /// Point `index`, 0 the oldest; an index outside the trail gives the newest point, or a
  /// default point for an empty trail.
  const TrailPoint& Point(int index) const;
  /// The colour at `fraction` of the way from the object (0) to the tail (1).
  Color ColorAt(float fraction) const;
  /// The width at `fraction` of the way from the object to the tail.
  float WidthAt(float fraction) const;

 protected:
  void OnEnable() override { Clear(); }
  void OnLateFrame() override;

 private:
  void DropExpired(double now);

  std::array<TrailPoint, kCapacity> points_{};
  int first_ = 0;
  int count_ = 0;
};

}  // namespace engine
