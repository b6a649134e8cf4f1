#pragma once
// The gold popup: "+{0}$" over the point where a ball scored, drifting and fading out.

#include "game/ui/MoveFadePopup.h"

class MoneyPopup : public MoveFadePopup {
  ENGINE_COMPONENT(MoneyPopup)

  MoneyPopup() = default;
  /// Copies the authored fields only.
  MoneyPopup(const MoneyPopup& other) = default;

  /// The label reads "+{0}$" with `value`.
  void SetTextValue(const PopupValue& value) override;
};
