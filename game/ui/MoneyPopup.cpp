/*
 * Formats whichever alternative the value holds into the label, so an int 25 reads +25$; without a
 * label it does nothing.
 */
#include "game/ui/MoneyPopup.h"

#include "platform/core/Format.h"

void MoneyPopup::SetTextValue(const PopupValue& value) {
  engine::UiText* label = popupText.Get();
  if (!label) return;
  label->text = std::visit([](const auto& shown) { return engine::Format("+{0}$", shown); }, value);
}
