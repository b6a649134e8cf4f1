#include "platform/curves/AnimationCurve.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Format.h"
#include "platform/core/Log.h"

namespace engine {

namespace {
bool TimeBefore(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }
}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
  keys_.reserve(keys.size());
  for (size_t i = 0; i < keys.size(); ++i) {
    std::string_view problem = KeyProblem(keys[i]);
    if (!problem.empty()) {
      Log::Error(Format("AnimationCurve: key {0} left out: {1}", i, problem));
      continue;
    }
    keys_.push_back(keys[i]);
  }
  // Stable, so keys of equal time keep their authored order.
  std::stable_sort(keys_.begin(), keys_.end(), TimeBefore);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  if (t1 < t0) {
    std::swap(t0, t1);
    std::swap(v0, v1);
  }
  // Two keys at one time would give an infinite slope: that curve is a step, with flat tangents.
  float slope = t1 > t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) {
  return AnimationCurve({{t0, v, 0, 0}, {t1, v, 0, 0}});
}

std::string_view AnimationCurve::KeyProblem(const Keyframe& key) {
  if (!std::isfinite(key.time)) return "time must be a finite number";
  if (!std::isfinite(key.value)) return "value must be a finite number";
  if (std::isnan(key.inTangent)) return "in tangent must be a number";
  if (std::isnan(key.outTangent)) return "out tangent must be a number";
  return {};
}

bool AnimationCurve::AddKey(const Keyframe& key) {
  std::string_view problem = KeyProblem(key);
  if (!problem.empty()) {
    Log::Error(Format("AnimationCurve: key at {0} refused: {1}", key.time, problem));
    return false;
  }
  keys_.insert(std::upper_bound(keys_.begin(), keys_.end(), key, TimeBefore), key);
  return true;
}

float AnimationCurve::Evaluate(float t) const {
  if (keys_.empty()) return 0.0f;
  if (std::isnan(t) || t < keys_.front().time) return keys_.front().value;
  if (t >= keys_.back().time) return keys_.back().value;
  // The first key later than t closes t's segment. Keys of equal time make a zero-length
  // segment that is never chosen: the later of them takes over at that time (a step).
  auto right = std::upper_bound(keys_.begin(), keys_.end(), Keyframe{t, 0, 0, 0}, TimeBefore);
  return EvaluateSegment(*(right - 1), *right, t);
}

float AnimationCurve::EvaluateSegment(const Keyframe& left, const Keyframe& right, float t) {
  if (std::isinf(left.outTangent) || std::isinf(right.inTangent)) return left.value;
  float length = right.time - left.time;
  float s = (t - left.time) / length;
  float s2 = s * s;
  float s3 = s2 * s;
  float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
  float h10 = s3 - 2.0f * s2 + s;
  float h01 = -2.0f * s3 + 3.0f * s2;
  float h11 = s3 - s2;
  return h00 * left.value + h10 * (length * left.outTangent) + h01 * right.value + h11 * (length * right.inTangent);
}

}  // namespace engine
