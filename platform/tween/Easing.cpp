/*
 * Turns a tween's linear progress into eased progress with stateless formulas. Evaluate clamps its
 * input first and then picks one formula, so the helpers only see t strictly between 0 and 1 and
 * carry no range checks of their own. Each Out curve is its In curve turned half round, 1 - in(1 -
 * t). The InOut curves squeeze an In half and an Out half into half the time and height, and the
 * halves meet at 0.5. EaseName is a separate switch over the same enum.
 */
#include "platform/tween/Easing.h"

#include <cmath>

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979f;
// Overshoot of the Back eases (about 10 %), and its scaled form for the two halves of InOutBack.
constexpr float kBackOvershoot = 1.70158f;
constexpr float kBackOvershootInOut = kBackOvershoot * 1.525f;
// One elastic oscillation lasts 0.3 of the duration (0.45 for InOutElastic).
constexpr float kElasticFrequency = 2.0f * kPi / 3.0f;
constexpr float kElasticFrequencyInOut = 2.0f * kPi / 4.5f;

// Multiplies in a loop, which suits the small whole exponents used here (1 to 5); an exponent of 0
// would give 1.
float Power(float t, int exponent) {
  float result = 1.0f;
  for (int i = 0; i < exponent; ++i) result *= t;
  return result;
}

float InPower(float t, int exponent) { return Power(t, exponent); }
float OutPower(float t, int exponent) { return 1.0f - Power(1.0f - t, exponent); }
// The factor 2^(exponent - 1) makes the first half reach 0.5 at t = 0.5, where the second half
// starts. With exponent 2, t = 0.25 gives 2 * 0.0625 = 0.125 and t = 0.75 gives 1 - 0.25 / 2 =
// 0.875.
float InOutPower(float t, int exponent) {
  if (t < 0.5f) return Power(2.0f, exponent - 1) * Power(t, exponent);
  return 1.0f - Power(-2.0f * t + 2.0f, exponent) / 2.0f;
}

// Four parabolas of the same steepness, touching 1 wherever two of them meet. kScale is kWidth
// squared, so the first reaches 1 at t = 1 / 2.75. Each later one is centred on its interval and
// lifted to fill the gap: the second has half-width 0.5 / 2.75, rises by 0.25 from its low point
// and so needs + 0.75. Changing one constant alone breaks the joins.
float OutBounce(float t) {
  constexpr float kScale = 7.5625f;
  constexpr float kWidth = 2.75f;
  if (t < 1.0f / kWidth) return kScale * t * t;
  if (t < 2.0f / kWidth) {
    t -= 1.5f / kWidth;
    return kScale * t * t + 0.75f;
  }
  if (t < 2.5f / kWidth) {
    t -= 2.25f / kWidth;
    return kScale * t * t + 0.9375f;
  }
  t -= 2.625f / kWidth;
  return kScale * t * t + 0.984375f;
}

// The negative square term wins early on, so the value dips to about -0.1 near t = 0.42 before the
// cube carries it to 1.
float InBack(float t) { return (kBackOvershoot + 1.0f) * t * t * t - kBackOvershoot * t * t; }
float OutBack(float t) {
  float u = t - 1.0f;
  return 1.0f + (kBackOvershoot + 1.0f) * u * u * u + kBackOvershoot * u * u;
}
// Each half doubles the time and halves the height, so the larger overshoot constant keeps the dip
// near 0.1: t = 0.25 gives about -0.1. Both halves give 0.5 at t = 0.5.
float InOutBack(float t) {
  constexpr float c = kBackOvershootInOut;
  if (t < 0.5f) {
    float u = 2.0f * t;
    return u * u * ((c + 1.0f) * u - c) / 2.0f;
  }
  float u = 2.0f * t - 2.0f;
  return (u * u * ((c + 1.0f) * u + c) + 2.0f) / 2.0f;
}

// The phase offset puts the sine at -1 when t = 1, so the negated product ends on 1 while the
// power of two grows the swings from almost nothing.
float InElastic(float t) { return -std::exp2(10.0f * t - 10.0f) * std::sin((t * 10.0f - 10.75f) * kElasticFrequency); }
float OutElastic(float t) { return std::exp2(-10.0f * t) * std::sin((t * 10.0f - 0.75f) * kElasticFrequency) + 1.0f; }
// Both halves share one wave, whose offset makes it -1 at t = 0.5; there each branch gives 0.5, so
// the curve has no jump.
float InOutElastic(float t) {
  float wave = std::sin((20.0f * t - 11.125f) * kElasticFrequencyInOut);
  if (t < 0.5f) return -(std::exp2(20.0f * t - 10.0f) * wave) / 2.0f;
  return std::exp2(-20.0f * t + 10.0f) * wave / 2.0f + 1.0f;
}

float InExpo(float t) { return std::exp2(10.0f * t - 10.0f); }
float OutExpo(float t) { return 1.0f - std::exp2(-10.0f * t); }
float InOutExpo(float t) {
  if (t < 0.5f) return std::exp2(20.0f * t - 10.0f) / 2.0f;
  return (2.0f - std::exp2(-20.0f * t + 10.0f)) / 2.0f;
}

// A quarter circle; the square root needs t within [-1, 1] and would give NaN beyond it, which the
// clamp in Evaluate rules out.
float InCirc(float t) { return 1.0f - std::sqrt(1.0f - t * t); }
float OutCirc(float t) { return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f)); }
float InOutCirc(float t) {
  if (t < 0.5f) return (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f;
  float u = -2.0f * t + 2.0f;
  return (std::sqrt(1.0f - u * u) + 1.0f) / 2.0f;
}
}  // namespace

// The switch has no default, so an enumerator without a case falls through to the linear return
// after it.
float Evaluate(Ease ease, float t) {
  // The ends are exact for every ease: the exponential ones would miss them by 2^-10 and the
  // others by rounding, and a tween must land on its end value.
  if (!(t > 0.0f)) return 0.0f;  // NaN too
  if (t >= 1.0f) return 1.0f;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return InPower(t, 2);
    case Ease::OutQuad:
      return OutPower(t, 2);
    case Ease::InOutQuad:
      return InOutPower(t, 2);
    case Ease::InCubic:
      return InPower(t, 3);
    case Ease::OutCubic:
      return OutPower(t, 3);
    case Ease::InOutCubic:
      return InOutPower(t, 3);
    case Ease::InQuart:
      return InPower(t, 4);
    case Ease::OutQuart:
      return OutPower(t, 4);
    case Ease::InOutQuart:
      return InOutPower(t, 4);
    case Ease::InQuint:
      return InPower(t, 5);
    case Ease::OutQuint:
      return OutPower(t, 5);
    case Ease::InOutQuint:
      return InOutPower(t, 5);
    case Ease::InSine:
      return 1.0f - std::cos(t * kPi / 2.0f);
    case Ease::OutSine:
      return std::sin(t * kPi / 2.0f);
    case Ease::InOutSine:
      return -(std::cos(kPi * t) - 1.0f) / 2.0f;
    case Ease::InExpo:
      return InExpo(t);
    case Ease::OutExpo:
      return OutExpo(t);
    case Ease::InOutExpo:
      return InOutExpo(t);
    case Ease::InCirc:
      return InCirc(t);
    case Ease::OutCirc:
      return OutCirc(t);
    case Ease::InOutCirc:
      return InOutCirc(t);
    case Ease::InBack:
      return InBack(t);
    case Ease::OutBack:
      return OutBack(t);
    case Ease::InOutBack:
      return InOutBack(t);
    case Ease::InElastic:
      return InElastic(t);
    case Ease::OutElastic:
      return OutElastic(t);
    case Ease::InOutElastic:
      return InOutElastic(t);
    case Ease::InBounce:
      return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      // The first half plays the bounce reversed and the second plays it forward, each at half
      // height. At t = 0.25 OutBounce(0.5) is 0.765625, so the result is about 0.117.
      return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
  }
  return t;  // a value outside the set eases linearly
}

// Returns string literals, so the pointer stays valid for the whole run and must not be freed. A
// new ease needs a case here as well as in Evaluate.
const char* EaseName(Ease ease) {
  switch (ease) {
    case Ease::Linear:
      return "Linear";
    case Ease::InQuad:
      return "InQuad";
    case Ease::OutQuad:
      return "OutQuad";
    case Ease::InOutQuad:
      return "InOutQuad";
    case Ease::InCubic:
      return "InCubic";
    case Ease::OutCubic:
      return "OutCubic";
    case Ease::InOutCubic:
      return "InOutCubic";
    case Ease::InQuart:
      return "InQuart";
    case Ease::OutQuart:
      return "OutQuart";
    case Ease::InOutQuart:
      return "InOutQuart";
    case Ease::InQuint:
      return "InQuint";
    case Ease::OutQuint:
      return "OutQuint";
    case Ease::InOutQuint:
      return "InOutQuint";
    case Ease::InSine:
      return "InSine";
    case Ease::OutSine:
      return "OutSine";
    case Ease::InOutSine:
      return "InOutSine";
    case Ease::InExpo:
      return "InExpo";
    case Ease::OutExpo:
      return "OutExpo";
    case Ease::InOutExpo:
      return "InOutExpo";
    case Ease::InCirc:
      return "InCirc";
    case Ease::OutCirc:
      return "OutCirc";
    case Ease::InOutCirc:
      return "InOutCirc";
    case Ease::InBack:
      return "InBack";
    case Ease::OutBack:
      return "OutBack";
    case Ease::InOutBack:
      return "InOutBack";
    case Ease::InElastic:
      return "InElastic";
    case Ease::OutElastic:
      return "OutElastic";
    case Ease::InOutElastic:
      return "InOutElastic";
    case Ease::InBounce:
      return "InBounce";
    case Ease::OutBounce:
      return "OutBounce";
    case Ease::InOutBounce:
      return "InOutBounce";
  }
  return "?";
}

}  // namespace engine
