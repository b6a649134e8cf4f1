/*
 * Turns accuracy and force multipliers into flight values by evaluating authored curves and
 * rolling between the results. The rolls share one generator, seeded on first use, so the order in
 * which a caller asks for values decides which random number each one gets. Duration and force are
 * computed without touching that generator.
 */
#include "game/kicking/KickData.h"

#include <cstdint>

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/UniformRandom.h"

namespace {
// Seeds come from [0, 2147483647), the upper bound excluded.
constexpr int32_t kSeedLimit = 2147483647;
}  // namespace

D_Framework::D_Rng& KickData::Generator() {
  if (!rng) rng.emplace(engine::UniformRandom::Range(0, kSeedLimit));
  return *rng;
}

engine::Vector3 KickData::GetTorqueVector() {
  D_Framework::D_Rng& generator = Generator();
  engine::Vector3 direction = generator.RollRandomUnitVector();
  float magnitude = generator.RollRandomFloatInRange(0, 100);
  return {direction.x * magnitude, direction.y * magnitude, direction.z * magnitude};
}

float KickData::GetArcHeightValue(float accuracyMultiplier) {
  float lowest = arcHeightMinValue.Evaluate(accuracyMultiplier);
  float highest = arcHeightMaxValue.Evaluate(accuracyMultiplier);
  // The logged bounds include the base while the roll adds it afterwards: base 2 with curve values
  // 1 and 3 logs 3 to 5 and returns a height in that range.
  if (logGeneratedValues)
    Log(engine::Format("Rolling arc height in [{0}..{1}] range", lowest + initialArcHeight,
                       highest + initialArcHeight));
  return initialArcHeight + Generator().RollRandomFloatInRange(lowest, highest);
}

float KickData::GetArcOffsetValue(float accuracyMultiplier) {
  float lowest = arcOffsetMinValue.Evaluate(accuracyMultiplier);
  float highest = arcOffsetMaxValue.Evaluate(accuracyMultiplier);
  // Each bound moves by its own sign. With offset 2, the range -3 to 4 widens to -5 to 6, while 1
  // to 4 only shifts to 3 to 6.
  ApplyRangeOffset(lowest, initialArcOffset);
  ApplyRangeOffset(highest, initialArcOffset);
  if (logGeneratedValues) Log(engine::Format("Rolling arc offset in [{0}..{1}] range", lowest, highest));
  return Generator().RollRandomFloatInRange(lowest, highest);
}

float KickData::GetSpreadValue(float accuracyMultiplier) {
  // Accuracy 0 gives a half width of 15, accuracy 4 gives 10, and accuracy 12 narrows it to 0.
  float halfWidth = accuracyMultiplier * -1.25f;
  halfWidth = halfWidth + 15.0f;
  return Generator().RollRandomFloatInRange(-halfWidth, halfWidth);
}

float KickData::GetTransitionTweenDuration(float forceMultiplier) const {
  // With the defaults 1.5 and 0.05, a force multiplier of 10 takes off 0.5 and leaves a shot of 1
  // second.
  float reduction = forceTransitionMultiplier * forceMultiplier;
  return initialBallTransitionTime - reduction;
}

float KickData::GetKickForce(float forceMultiplier) const {
  float force = forceCurve.Evaluate(forceMultiplier);
  if (logGeneratedValues) Log(engine::Format("Kick force {0}", force));
  return force;
}

void KickData::ApplyRangeOffset(float& value, float offset) {
  if (value < 0)
    value = value - offset;
  else
    value = value + offset;
}

void KickData::Log(std::string_view value) const {
  if (logGeneratedValues) engine::Log::Info(value);
}
