#pragma once
// Designer-authored curves: a function of one float given by keyframes with tangents.

#include <string_view>
#include <vector>

namespace engine {

/// One key of a curve. Tangents are slopes (value per unit of time); an infinite tangent on
/// either side of a segment makes that segment a step that holds the left key's value.
struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
};

/// Keys sorted by time, evaluated as cubic Hermite segments and held constant outside the keys.
class AnimationCurve {
 public:
  /// An empty curve; it evaluates to 0 everywhere.
  AnimationCurve() = default;
  /// A curve of `keys` in any order; invalid keys are left out with an error line naming them.
  explicit AnimationCurve(std::vector<Keyframe> keys);

  /// A straight line from (t0, v0) to (t1, v1), constant beyond both ends.
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  /// The value `v` from t0 to t1 (and, being a curve, everywhere else too).
  static AnimationCurve Constant(float t0, float t1, float v);

  /// Why `key` cannot be part of a curve, or an empty text when it can.
  static std::string_view KeyProblem(const Keyframe& key);

  /// Inserts `key` after any keys of the same time; refuses an invalid key with an error line.
  bool AddKey(const Keyframe& key);
  /// Removes every key.
  void Clear() { keys_.clear(); }

  /// The curve's value at `t`: the first value before the first key, the last after the last
  /// key, 0 for an empty curve; NaN reads as the first value.
  float Evaluate(float t) const;

  /// The keys, sorted by time.
  const std::vector<Keyframe>& Keys() const { return keys_; }

 private:
  static float EvaluateSegment(const Keyframe& left, const Keyframe& right, float t);

  std::vector<Keyframe> keys_;
};

}  // namespace engine
