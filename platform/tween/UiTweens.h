#pragma once
// Ready-made tweens of UI elements, on the running engine's tween system. Each targets the
// element's object, so destroying the object kills the tween; the setters reach the element
// through its handle and do nothing once it is gone.

#include "platform/core/Math.h"
#include "platform/tween/Tween.h"

namespace engine {

class UiRect;
class UiImage;
class UiText;
class UiGroup;

/// Moves the anchored position of `rect` to `end` over `duration` seconds.
Tween TweenAnchoredPosition(UiRect& rect, const Vector2& end, float duration);
/// Fades the alpha of the image's colour to `end` over `duration` seconds.
Tween TweenAlpha(UiImage& image, float end, float duration);
/// Fades the alpha of the label's colour to `end` over `duration` seconds.
Tween TweenAlpha(UiText& label, float end, float duration);
/// Fades the group alpha to `end` over `duration` seconds.
Tween TweenAlpha(UiGroup& group, float end, float duration);

}  // namespace engine
