#pragma once
// World popups: small labels on the UI canvas placed over a point of the 3D scene. Callers take
// one from its pool and call ResetPopupState, then SetTextValue / SetPosition, then Launch; the
// popup gives itself back to its pool (deactivates its object) when its animation completes.

#include <cstdint>
#include <string_view>
#include <variant>

#include "game/ui/TransitionData.h"
#include "platform/camera/Camera.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiText.h"

/// The value a popup shows: a gold reward, a number or a text (read during the call only).
using PopupValue = std::variant<int32_t, float, std::string_view>;

/// The common part of every world popup: its rectangle and label, the camera and the canvas it
/// maps through.
class PopupBase : public engine::Component {
 public:
  /// Back to the look a launch starts from.
  virtual void ResetPopupState() = 0;
  /// Sets what the popup shows.
  virtual void SetTextValue(const PopupValue& value) = 0;
  /// Plays the animation; at its end the popup deactivates its object.
  virtual void Launch() = 0;

  /// Places the popup over `worldPosition` as the main camera sees it (the depth is ignored);
  /// the popup is anchored at the centre of its canvas.
  void SetPosition(const engine::Vector3& worldPosition);

 protected:
  PopupBase() = default;
  /// The looked-up references belong to the live popup: a copy looks up its own.
  PopupBase(const PopupBase& other) : Component(other) {}

  /// Looks up the rectangle, the label on the same object, the main camera and the nearest
  /// canvas above; an error line names the popup when the rectangle or label is missing.
  void OnCreate() override;

  /// Deactivates the popup's object: back into its pool.
  void GiveBack();

  /// The popup's own rectangle.
  engine::Handle<engine::UiRect> rt;
  /// The label on the popup's own object.
  engine::Handle<engine::UiText> popupText;

 private:
  /// The camera and canvas rectangle, looked up again when the ones of the creation step are
  /// gone (a pool made before the camera or canvas came alive); false, with an error line, when
  /// either is missing.
  bool ResolveMapping();

  engine::Handle<engine::Camera> mainCamera;
  engine::Handle<engine::UiRect> parentCanvasRt;
};
