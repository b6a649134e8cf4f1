#pragma once
// A UI image: a tinted rectangle, or a vector image stretched over the rectangle and tinted,
// optionally filled only in part (bars, timers).

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/VectorImage.h"

namespace engine {

/// How a filled image shows its fill amount.
enum class FillMethod {
  None,        ///< The whole image shows; the fill amount is ignored.
  Horizontal,  ///< From the left edge to the right.
  Vertical,    ///< From the bottom edge up.
  Radial360,   ///< Clockwise round the centre, from the top.
};

class UiImage final : public Component {
  ENGINE_COMPONENT(UiImage)

  /// Tint and opacity.
  Color color{1, 1, 1, 1};
  /// How the fill amount is shown.
  FillMethod fillMethod = FillMethod::None;
  /// The picture drawn over the rectangle, its colours multiplied by `color`; none for a plain
  /// rectangle of `color`. A picture shows whole, whatever the fill amount.
  std::shared_ptr<VectorImage> sprite;
  /// The shown part, as authored; run-time code goes through FillAmount and SetFillAmount,
  /// which keep it in 0..1 (a value written here directly is read back clamped).
  float fillAmount = 1.0f;

  UiImage() = default;

  /// The shown part of the image, 0..1.
  float FillAmount() const { return Clamp01Fill(fillAmount); }
  /// Sets the fill amount, kept in 0..1 (NaN counts as 0): a target above 1 shows a full image.
  void SetFillAmount(float amount) { fillAmount = Clamp01Fill(amount); }
  /// The alpha of `color`.
  float Alpha() const { return color.a; }
  /// Sets the alpha of `color`, keeping red, green and blue.
  void SetAlpha(float alpha) { color.a = alpha; }
  /// The colour as drawn: `color` with its alpha multiplied by the groups above.
  Color DrawnColor() const;

 private:
  static float Clamp01Fill(float amount) { return amount > 0 ? (amount < 1 ? amount : 1) : 0; }
};

}  // namespace engine
