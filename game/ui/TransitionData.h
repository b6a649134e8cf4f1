#pragma once
// A designer-authored record for one tween: where it starts, where it ends and how long it
// takes. Each holder says which of the three it reads.

#include "platform/core/Math.h"

/// One tween's values over `T` (a float, a 2D or a 3D vector); everything zero on construction.
template <class T>
struct TransitionData {
  /// The value the tween starts from.
  T startValue{};
  /// The value the tween ends at.
  T endValue{};
  /// The tween's duration in seconds.
  float transitionDuration = 0;
};

/// The three kinds content authors.
using FloatTransitionData = TransitionData<float>;
using Vector2TransitionData = TransitionData<engine::Vector2>;
using Vector3TransitionData = TransitionData<engine::Vector3>;
