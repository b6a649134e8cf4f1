#include "game/ui/MoneyPopup.h"

#include "platform/core/Format.h"

void MoneyPopup::OnCreate() {
  PopupBase::OnCreate();
  popupText = FindOwnLabel();
}

void MoneyPopup::ResetPopupState() {
  if (engine::UiText* label = popupText.Get()) label->SetAlpha(1);
}

void MoneyPopup::SetTextValue(const PopupValue& value) {
  engine::UiText* label = popupText.Get();
  if (!label) return;
  label->text = std::visit([](const auto& shown) { return engine::Format("+{0}$", shown); }, value);
}

void MoneyPopup::Launch() {
  launchSequence = LaunchMoveAndFade(launchSequence, popupText.Get(), transitionData, fadeTransitionData);
}
