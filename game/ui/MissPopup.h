#pragma once
// The miss popup: the template's own text over the point where a shot ended without a goal,
// drifting and fading out.

#include "game/ui/MoveFadePopup.h"

class MissPopup : public MoveFadePopup {
  ENGINE_COMPONENT(MissPopup)

  MissPopup() = default;
  /// Copies the authored fields only.
  MissPopup(const MissPopup& other) = default;

  /// Keeps the template's text: a miss shows no value.
  void SetTextValue(const PopupValue& value) override;
};
