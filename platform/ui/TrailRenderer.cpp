/*
 * Keeps the trail in a fixed ring buffer, where first_ marks the oldest point and count_ the
 * number in use. Each late frame drops expired points, then may append the object's current
 * position.
 */
#include "platform/ui/TrailRenderer.h"

#include "platform/core/Engine.h"

namespace engine {

TrailRenderer::TrailRenderer(const TrailRenderer& other)
    : Component(other),
      time(other.time),
      startWidth(other.startWidth),
      endWidth(other.endWidth),
      startColor(other.startColor),
      endColor(other.endColor),
      minVertexDistance(other.minVertexDistance),
      emitting(other.emitting) {}

const TrailPoint& TrailRenderer::Point(int index) const {
  static const TrailPoint kNone{};
  if (count_ == 0) return kNone;
  if (index < 0 || index >= count_) index = count_ - 1;
  // Indices wrap round the array: with first_ at 60, index 10 is stored in slot 70 % 64 = 6.
  return points_[static_cast<size_t>((first_ + index) % kCapacity)];
}

Color TrailRenderer::ColorAt(float fraction) const {
  float t = Clamp01(fraction);
  return {Lerp(startColor.r, endColor.r, t), Lerp(startColor.g, endColor.g, t), Lerp(startColor.b, endColor.b, t),
          Lerp(startColor.a, endColor.a, t)};
}

float TrailRenderer::WidthAt(float fraction) const { return Lerp(startWidth, endWidth, Clamp01(fraction)); }

void TrailRenderer::DropExpired(double now) {
  // Points are stored in time order, so the loop can stop at the first one still young enough.
  while (count_ > 0 && now - Point(0).time > static_cast<double>(time)) {
    first_ = (first_ + 1) % kCapacity;
    --count_;
  }
}

void TrailRenderer::OnLateFrame() {
  double now = Engine::Current().GameTime();
  DropExpired(now);
  if (!emitting) return;
  Vector3 position = GetTransform().Position();
  if (count_ > 0 && Distance(Point(count_ - 1).position, position) < minVertexDistance) return;
  // A full ring gives up its oldest point, which frees the slot written next.
  if (count_ == kCapacity) {
    first_ = (first_ + 1) % kCapacity;
    --count_;
  }
  points_[static_cast<size_t>((first_ + count_) % kCapacity)] = {position, now};
  ++count_;
}

}  // namespace engine
