#pragma once
// A level's kick tuning: turns the player's accuracy and force multipliers into the random
// flight values of one ball (spin, arc height, arc offset, spread) and its shot duration.

#include <optional>
#include <string>
#include <string_view>

#include "framework/random/D_Rng.h"
#include "platform/core/Asset.h"
#include "platform/core/Math.h"
#include "platform/curves/AnimationCurve.h"

/// The kick tuning data asset. Every roll draws from the asset's own generator, so successive
/// balls take successive positions of one sequence.
class KickData final : public engine::Asset {
 public:
  /// Where designers create one.
  static constexpr std::string_view kMenuPath = "Custom Objects/KickData";
  /// The name a newly created asset gets.
  static constexpr std::string_view kDefaultAssetName = "New Kick Data";

  KickData() { SetName(std::string(kDefaultAssetName)); }
  std::string_view TypeName() const override { return "KickData"; }

  /// Authored: added to every rolled arc height.
  float initialArcHeight = 0;
  /// Authored: lower bound of the arc-height roll, by accuracy multiplier.
  engine::AnimationCurve arcHeightMinValue;
  /// Authored: upper bound of the arc-height roll, by accuracy multiplier.
  engine::AnimationCurve arcHeightMaxValue;
  /// Authored: pushes both bounds of the arc-offset range away from zero.
  float initialArcOffset = 0;
  /// Authored: lower bound of the arc-offset roll, by accuracy multiplier.
  engine::AnimationCurve arcOffsetMinValue;
  /// Authored: upper bound of the arc-offset roll, by accuracy multiplier.
  engine::AnimationCurve arcOffsetMaxValue;
  /// Authored: kick force by force multiplier.
  engine::AnimationCurve forceCurve;
  /// Authored: shot duration in seconds at force multiplier 0.
  float initialBallTransitionTime = 1.5f;
  /// Authored: seconds of shot duration taken off per unit of force multiplier.
  float forceTransitionMultiplier = 0.05f;
  /// Authored: when set, the rolls write their ranges to the log.
  bool logGeneratedValues = false;

  /// Spin of a shot: a direction with components in [-1, 1] scaled by a magnitude in [0, 100]
  /// (four rolls: x, y, z, then the magnitude).
  engine::Vector3 GetTorqueVector();
  /// Arc height of a shot: initialArcHeight plus a roll between the two height curves at
  /// `accuracyMultiplier` (one roll).
  float GetArcHeightValue(float accuracyMultiplier);
  /// Sideways offset of a shot's middle point: a roll between the two offset curves at
  /// `accuracyMultiplier`, both bounds pushed away from zero by initialArcOffset (one roll).
  float GetArcOffsetValue(float accuracyMultiplier);
  /// Sideways spread of a shot's end point, within +-(15 - 1.25 x accuracy) (one roll).
  float GetSpreadValue(float accuracyMultiplier);
  /// Shot duration at `forceMultiplier`; no roll, no lower bound.
  float GetTransitionTweenDuration(float forceMultiplier) const;
  /// forceCurve at `forceMultiplier`; no roll.
  float GetKickForce(float forceMultiplier) const;

  /// The asset's generator, made on first use with a seed from the engine's uniform random.
  D_Framework::D_Rng& Generator();

 private:
  /// Moves `value` away from zero by `offset`: down when below 0, up otherwise (0 moves up).
  static void ApplyRangeOffset(float& value, float offset);
  /// Writes `value` as an info line when logGeneratedValues is set.
  void Log(std::string_view value) const;

  std::optional<D_Framework::D_Rng> rng;
};
