#include "game/ui/MissPopup.h"

void MissPopup::OnCreate() {
  PopupBase::OnCreate();
  popupText = FindOwnLabel();
}

void MissPopup::ResetPopupState() {
  if (engine::UiText* label = popupText.Get()) label->SetAlpha(1);
}

void MissPopup::SetTextValue(const PopupValue& /*value*/) {}

void MissPopup::Launch() {
  launchSequence = LaunchMoveAndFade(launchSequence, popupText.Get(), transitionData, fadeTransitionData);
}
