#pragma once
// Easing curves: how a tween's progress through its duration turns into progress of its value.

namespace engine {

/// The usual Penner easing set. In- eases start slowly, Out- eases end slowly, InOut- do both;
/// Back overshoots, Elastic oscillates and Bounce rebounds around the end values.
enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InSine,
  OutSine,
  InOutSine,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

/// The ease a tween uses unless it is given another.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

/// The eased progress for progress `t`; `t` is clamped to [0, 1] (NaN reads as 0). Every ease
/// gives exactly 0 at 0 and 1 at 1; Back and Elastic leave [0, 1] in between.
float Evaluate(Ease ease, float t);

/// The ease's name as written in code and content ("OutQuad"), or "?" for a value outside the set.
const char* EaseName(Ease ease);

}  // namespace engine
