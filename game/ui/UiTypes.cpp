#include "game/ui/UiTypes.h"

#include "game/ui/AudioController.h"
#include "game/ui/ButtonClickRelay.h"
#include "game/ui/CameraController.h"
#include "game/ui/CursorHandController.h"
#include "game/ui/GameEventRelay.h"
#include "game/ui/MissPopup.h"
#include "game/ui/MoneyPopup.h"
#include "game/ui/ProgressBar.h"
#include "game/ui/ScaleController.h"
#include "game/ui/TapTextController.h"
#include "game/ui/TargetHitPopup.h"
#include "game/ui/TransitionData.h"
#include "game/ui/UIController.h"
#include "game/ui/UpgradeButton.h"
#include "game/ui/VibrationController.h"
#include "platform/content/TypeRegistry.h"

namespace {

// One body serves each `T`: the three field names stay the same, and only the record name and the
// type of the two end values differ. The caller passes the name, since it is not derived from `T`.
template <class T>
void RegisterTransitionData(engine::TypeRegistry& types, const char* name) {
  types.AddRecordType<TransitionData<T>>(name)
      .Field("startValue", &TransitionData<T>::startValue)
      .Field("endValue", &TransitionData<T>::endValue)
      .Field("transitionDuration", &TransitionData<T>::transitionDuration);
}

// The money and miss popups expose the same two field names, while the target popup has its own
// scale record and two plain numbers. A new authored field also belongs in the component's copy
// constructor where that lists its fields, as TargetHitPopup's does; otherwise copies would fall
// back to the default.
void RegisterPopups(engine::TypeRegistry& types) {
  types.AddComponentType<MoneyPopup>()
      .Field("transitionData", &MoneyPopup::transitionData)
      .Field("fadeTransitionData", &MoneyPopup::fadeTransitionData);
  types.AddComponentType<MissPopup>()
      .Field("transitionData", &MissPopup::transitionData)
      .Field("fadeTransitionData", &MissPopup::fadeTransitionData);
  types.AddComponentType<TargetHitPopup>()
      .Field("scaleTransitionData", &TargetHitPopup::scaleTransitionData)
      .Field("fadeOutDelay", &TargetHitPopup::fadeOutDelay)
      .Field("shakeStrength", &TargetHitPopup::shakeStrength);
}

void RegisterSound(engine::TypeRegistry& types) {
  types.AddComponentType<AudioController>()
      .Field("muteButton", &AudioController::muteButton)
      .Field("mutedMark", &AudioController::mutedMark)
      .Operation("PlayKick", &AudioController::PlayKick)
      .Operation("PlayGoal", &AudioController::PlayGoal)
      .Operation("PlayMiss", &AudioController::PlayMiss)
      .Operation("PlayCoins", &AudioController::PlayCoins)
      .Operation("PlayUpgrade", &AudioController::PlayUpgrade)
      .Operation("PlayLevelWon", &AudioController::PlayLevelWon)
      .Operation("PlayClick", &AudioController::PlayClick)
      .Operation("ToggleMute", &AudioController::ToggleMute)
      .Button("ToggleMute", &AudioController::ToggleMute);
  types.AddEnumType<RelayedGameEvent>("RelayedGameEvent", {{"Kick", RelayedGameEvent::Kick},
                                                           {"Miss", RelayedGameEvent::Miss},
                                                           {"UpgradeBought", RelayedGameEvent::UpgradeBought},
                                                           {"LevelWon", RelayedGameEvent::LevelWon}});
  types.AddComponentType<GameEventRelay>()
      .Field("relayedEvent", &GameEventRelay::relayedEvent)
      .Field("OnRaised", &GameEventRelay::OnRaised);
  types.AddComponentType<ButtonClickRelay>().Field("OnClicked", &ButtonClickRelay::OnClicked);
}

void RegisterFeedback(engine::TypeRegistry& types) {
  types.AddComponentType<CameraController>()
      .Field("defaultCameraPosition", &CameraController::defaultCameraPosition, engine::kRequired)
      .Field("cameraTransitionDuration", &CameraController::cameraTransitionDuration);
  types.AddComponentType<ScaleController>()
      .Field("scaleMultiplier", &ScaleController::scaleMultiplier)
      .Field("transitionDuration", &ScaleController::transitionDuration)
      .Button("ChangeScale", &ScaleController::ChangeScale)
      .Operation("ChangeScale", &ScaleController::ChangeScale);
  types.AddComponentType<VibrationController>();
  RegisterSound(types);
}

void RegisterHudParts(engine::TypeRegistry& types) {
  using Visuals = UpgradeButton::UpgradeButtonVisualElements;
  types.AddRecordType<Visuals>("UpgradeButton.UpgradeButtonVisualElements")
      .Field("selfImage", &Visuals::selfImage, engine::kRequired)
      .Field("iconImage", &Visuals::iconImage, engine::kRequired)
      .Field("moneyTabImage", &Visuals::moneyTabImage, engine::kRequired)
      .Field("moneyTabIconImage", &Visuals::moneyTabIconImage, engine::kRequired)
      .Field("upgradeStatNameText", &Visuals::upgradeStatNameText, engine::kRequired)
      .Field("upgradeLevelText", &Visuals::upgradeLevelText, engine::kRequired)
      .Field("upgradePriceText", &Visuals::upgradePriceText, engine::kRequired)
      .Field("pressPsEffect", &Visuals::pressPsEffect, engine::kRequired);
  types.AddComponentType<UpgradeButton>()
      .Field("linkedStat", &UpgradeButton::linkedStat)
      .Field("visualElements", &UpgradeButton::visualElements)
      .Field("inactiveAlphaValue", &UpgradeButton::inactiveAlphaValue);
  types.AddComponentType<ProgressBar>()
      .Field("fillImage", &ProgressBar::fillImage, engine::kRequired)
      .Field("fillSpeed", &ProgressBar::fillSpeed);
  types.AddComponentType<CursorHandController>().Field("rotationTransitionData",
                                                       &CursorHandController::rotationTransitionData);
  types.AddComponentType<TapTextController>()
      .Field("tapTextFadeData", &TapTextController::tapTextFadeData)
      .Field("backdrop", &TapTextController::backdrop);
}

void RegisterHud(engine::TypeRegistry& types) {
  using Upgrade = UIController::UpgradePanel;
  types.AddRecordType<Upgrade>("UIController.UpgradePanel")
      .Field("self", &Upgrade::self, engine::kRequired)
      .Field("upgradeButtonParent", &Upgrade::upgradeButtonParent)
      .Field("upgradeForceButton", &Upgrade::upgradeForceButton, engine::kRequired)
      .Field("upgradeAccuracyButton", &Upgrade::upgradeAccuracyButton, engine::kRequired)
      .Field("upgradePartnerButton", &Upgrade::upgradePartnerButton, engine::kRequired);
  using Level = UIController::LevelPanel;
  types.AddRecordType<Level>("UIController.LevelPanel")
      .Field("self", &Level::self, engine::kRequired)
      .Field("goldCountText", &Level::goldCountText, engine::kRequired)
      .Field("levelProgressBar", &Level::levelProgressBar, engine::kRequired)
      .Field("levelProgressText", &Level::levelProgressText, engine::kRequired)
      .Field("levelBarText", &Level::levelBarText, engine::kRequired)
      .Field("tapArea", &Level::tapArea, engine::kRequired);
  using Win = UIController::WinPanel;
  types.AddRecordType<Win>("UIController.WinPanel")
      .Field("self", &Win::self, engine::kRequired)
      .Field("childrenCanvasGroup", &Win::childrenCanvasGroup, engine::kRequired)
      .Field("winButton", &Win::winButton, engine::kRequired)
      .Field("rewardBar", &Win::rewardBar)
      .Field("rewardFillDuration", &Win::rewardFillDuration)
      .Field("rewardText", &Win::rewardText)
      .Field("rewardFormat", &Win::rewardFormat);
  using Tutorial = UIController::TutorialPanel;
  types.AddRecordType<Tutorial>("UIController.TutorialPanel")
      .Field("self", &Tutorial::self)
      .Field("cursorHandController", &Tutorial::cursorHandController, engine::kRequired)
      .Field("tapTextController", &Tutorial::tapTextController, engine::kRequired);
  types.AddComponentType<UIController>()
      .Field("winPanelTransitionTime", &UIController::winPanelTransitionTime)
      .Field("upgradePanel", &UIController::upgradePanel)
      .Field("levelPanel", &UIController::levelPanel)
      .Field("winPanel", &UIController::winPanel)
      .Field("tutorialPanel", &UIController::tutorialPanel);
}

}  // namespace

void RegisterUiTypes(engine::TypeRegistry& types) {
  // Each kind of transition record needs its own call. A component field over another `T` would
  // need a further line here.
  RegisterTransitionData<float>(types, "TransitionData<float>");
  RegisterTransitionData<engine::Vector2>(types, "TransitionData<Vector2>");
  RegisterTransitionData<engine::Vector3>(types, "TransitionData<Vector3>");
  RegisterPopups(types);
  RegisterFeedback(types);
  RegisterHudParts(types);
  RegisterHud(types);
}
