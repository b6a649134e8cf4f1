/*
 * Checks the easing curves as pure functions from a progress value to an eased value, with no
 * engine or clock. One table pins points inside the range to a small tolerance, and a separate
 * list of eases pins both ends exactly. Out-of-range and not-a-number progress, the default ease
 * and the printable names are checked apart from the tables.
 */
#include "platform/tween/Easing.h"

#include <gtest/gtest.h>

#include <limits>

using engine::Ease;

namespace {
// One sample of a curve: progress t goes in, expected comes out. Curves with several branches need
// a sample per branch, so the in-out eases mostly have one on each side of 0.5 and OutBounce has
// three.
struct EaseCase {
  Ease ease;
  float t;
  float expected;
};

// Values worked out by hand from each formula (c1 = 1.70158 for Back, c4 = 2 pi / 3 for Elastic).
const EaseCase kCases[] = {
    {Ease::Linear, 0.3f, 0.3f},
    {Ease::InQuad, 0.5f, 0.25f},
    {Ease::OutQuad, 0.5f, 0.75f},
    {Ease::OutQuad, 0.2f, 0.36f},
    {Ease::InOutQuad, 0.25f, 0.125f},
    {Ease::InOutQuad, 0.75f, 0.875f},
    {Ease::InCubic, 0.5f, 0.125f},
    {Ease::OutCubic, 0.5f, 0.875f},
    {Ease::InOutCubic, 0.25f, 0.0625f},
    {Ease::InOutCubic, 0.75f, 0.9375f},
    {Ease::InQuart, 0.5f, 0.0625f},
    {Ease::OutQuart, 0.5f, 0.9375f},
    {Ease::InOutQuart, 0.25f, 0.03125f},
    {Ease::InOutQuart, 0.75f, 0.96875f},
    {Ease::InQuint, 0.5f, 0.03125f},
    {Ease::OutQuint, 0.5f, 0.96875f},
    {Ease::InOutQuint, 0.25f, 0.015625f},
    {Ease::InSine, 0.5f, 0.29289322f},   // 1 - cos(pi / 4)
    {Ease::OutSine, 0.5f, 0.70710678f},  // sin(pi / 4)
    {Ease::InOutSine, 0.25f, 0.14644661f},
    {Ease::InOutSine, 0.5f, 0.5f},
    {Ease::InExpo, 0.5f, 0.03125f},  // 2^-5
    {Ease::OutExpo, 0.5f, 0.96875f},
    {Ease::InOutExpo, 0.25f, 0.015625f},
    {Ease::InOutExpo, 0.75f, 0.984375f},
    {Ease::InCirc, 0.5f, 0.13397460f},   // 1 - sqrt(0.75)
    {Ease::OutCirc, 0.5f, 0.86602540f},  // sqrt(0.75)
    {Ease::InOutCirc, 0.25f, 0.06698730f},
    {Ease::InBack, 0.5f, -0.0876975f},  // 2.70158 / 8 - 1.70158 / 4
    {Ease::OutBack, 0.5f, 1.0876975f},
    {Ease::InOutBack, 0.25f, -0.0996818f},  // c2 = 2.5949095: 0.25 * (3.5949095 * 0.5 - c2) / 2
    {Ease::InOutBack, 0.75f, 1.0996818f},
    {Ease::InElastic, 0.5f, -0.015625f},  // -2^-5 sin(-5.75 c4), that sine is 1/2
    {Ease::OutElastic, 0.5f, 1.015625f},
    {Ease::InOutElastic, 0.25f, 0.0119694f},  // -(2^-5 sin(-6.125 * 2 pi / 4.5)) / 2
    {Ease::OutBounce, 0.2f, 0.3025f},         // 7.5625 * 0.04
    {Ease::OutBounce, 0.5f, 0.765625f},       // 7.5625 * (0.5 - 1.5 / 2.75)^2 + 0.75
    {Ease::OutBounce, 0.9f, 0.988125f},       // 7.5625 * (0.9 - 2.25 / 2.75)^2 + 0.9375
    {Ease::InBounce, 0.5f, 0.234375f},
    {Ease::InOutBounce, 0.25f, 0.1171875f},
    {Ease::InOutBounce, 0.75f, 0.8828125f},
};

// Kept by hand, so a new ease gets its end points checked only once it is added here as well as to
// the samples above.
const Ease kAllEases[] = {
    Ease::Linear,      Ease::InQuad,    Ease::OutQuad,    Ease::InOutQuad,    Ease::InCubic,  Ease::OutCubic,
    Ease::InOutCubic,  Ease::InQuart,   Ease::OutQuart,   Ease::InOutQuart,   Ease::InQuint,  Ease::OutQuint,
    Ease::InOutQuint,  Ease::InSine,    Ease::OutSine,    Ease::InOutSine,    Ease::InExpo,   Ease::OutExpo,
    Ease::InOutExpo,   Ease::InCirc,    Ease::OutCirc,    Ease::InOutCirc,    Ease::InBack,   Ease::OutBack,
    Ease::InOutBack,   Ease::InElastic, Ease::OutElastic, Ease::InOutElastic, Ease::InBounce, Ease::OutBounce,
    Ease::InOutBounce,
};
}  // namespace

TEST(Easing, EachEaseMatchesItsFormula) {
  for (const EaseCase& c : kCases) {
    // The tolerance is absolute, which leaves room for expected values rounded to about seven
    // decimals.
    EXPECT_NEAR(engine::Evaluate(c.ease, c.t), c.expected, 2e-6f) << engine::EaseName(c.ease) << " at " << c.t;
  }
}

// Exact equality matters because some raw formulas miss their ends: InExpo as 2^(10t - 10) gives
// 2^-10, about 0.00098, at t = 0.
TEST(Easing, EveryEaseStartsAtExactlyZeroAndEndsAtExactlyOne) {
  for (Ease ease : kAllEases) {
    EXPECT_EQ(engine::Evaluate(ease, 0.0f), 0.0f) << engine::EaseName(ease);
    EXPECT_EQ(engine::Evaluate(ease, 1.0f), 1.0f) << engine::EaseName(ease);
  }
}

TEST(Easing, ProgressOutsideZeroToOneIsClamped) {
  EXPECT_EQ(engine::Evaluate(Ease::OutBack, -0.5f), 0.0f);
  EXPECT_EQ(engine::Evaluate(Ease::InBack, 1.5f), 1.0f);
  // NaN fails every ordered comparison, so a clamp testing only t < 0 and t > 1 would let it
  // through. It has to count as 0.
  EXPECT_EQ(engine::Evaluate(Ease::OutQuad, std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

TEST(Easing, DefaultIsOutQuadAndNamesReadBack) {
  EXPECT_EQ(engine::kDefaultEase, Ease::OutQuad);
  EXPECT_STREQ(engine::EaseName(Ease::InOutBounce), "InOutBounce");
  // A value outside the enumerators still yields a printable string.
  EXPECT_STREQ(engine::EaseName(static_cast<Ease>(999)), "?");
}
