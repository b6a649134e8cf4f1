#pragma once
// A UI text label.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class UiText final : public Component {
  ENGINE_COMPONENT(UiText)

  /// The text shown.
  std::string text;
  /// Colour and opacity of the glyphs.
  Color color{1, 1, 1, 1};
  /// Glyph height in canvas units.
  float fontSize = 36.0f;
  /// Colour of a rim drawn round every glyph, so the label reads over any background; its
  /// alpha is multiplied by the groups above and by the alpha of `color` as the label fades.
  Color outlineColor{0, 0, 0, 1};
  /// Width of that rim in canvas units; 0 draws none.
  float outlineWidth = 0.0f;

  UiText() = default;

  /// The alpha of `color`.
  float Alpha() const { return color.a; }
  /// Sets the alpha of `color`, keeping red, green and blue.
  void SetAlpha(float alpha) { color.a = alpha; }
  /// The colour as drawn: `color` with its alpha multiplied by the groups above.
  Color DrawnColor() const;
  /// The rim's colour as drawn: `outlineColor` faded with the label.
  Color DrawnOutlineColor() const;
};

}  // namespace engine
