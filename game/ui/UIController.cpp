#include "game/ui/UIController.h"

#include <cmath>

#include "framework/core/events/EventController.h"
#include "game/kicking/PoolController.h"
#include "game/level/LevelController.h"
#include "game/level/LevelEventData.h"
#include "game/progress/GameStatsController.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/tween/TweenSystem.h"
#include "platform/tween/UiTweens.h"

using D_Framework::Events::D_EventHandler;
using D_Framework::Events::EventController;
using D_Framework::Events::EventPayload;
using D_Framework::Events::ObservedEventType;

namespace {

/// Panels are shown and hidden by their scale, never deactivated.
template <class T>
void SetShown(const engine::Handle<T>& panel, bool shown) {
  // A handle that resolves to nothing is skipped. Hiding sets all three axes to 0, which also
  // makes the panel's transform impossible to invert; LaunchUpgradeTutorialSequence has to allow
  // for that.
  if (T* p = panel.Get()) {
    const float scale = shown ? 1.0f : 0.0f;
    p->GetTransform().SetLocalScale({scale, scale, scale});
  }
}

// One infinite or NaN component is enough to fail the vector.
bool IsFinite(const engine::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

void UIController::OnCreate() {
  EventController::AddListener(ObservedEventType::LevelInitialized,
                               D_EventHandler::Bind<&UIController::OnLevelInitialized>(*this));
  EventController::AddListener(ObservedEventType::LevelStarted,
                               D_EventHandler::Bind<&UIController::OnLevelStarted>(*this));
  EventController::AddListener(ObservedEventType::LevelProgressChanged,
                               D_EventHandler::Bind<&UIController::OnLevelProgressChanged>(*this));
  EventController::AddListener(ObservedEventType::LevelWon, D_EventHandler::Bind<&UIController::OnLevelWon>(*this));
  if (engine::UiButton* button = winPanel.winButton.Get())
    button->AddClickHandler<&UIController::OnNextLevelClicked>(*this);
  else
    engine::Log::Error(
        engine::Format("UIController on \"{0}\": winPanel.winButton is not set; the game cannot "
                       "move on to the next level",
                       Object().Path()));
  ToggleWinPanel(false, true);
}

void UIController::OnFirstFrame() {
  GameStatsController* stats = GameStatsController::Instance();
  // Without the stats controller only the stat-driven parts are lost; the level events were
  // already subscribed in OnCreate and keep working.
  if (!stats) {
    engine::Log::Error(engine::Format("UIController on \"{0}\": no GameStatsController; gold and upgrades stay blank",
                                      Object().Path()));
    return;
  }
  using GoldCallback = GameStatsController::OnGoldCountChangedEventHandler;
  using StatCallback = GameStatsController::OnStatChangedEventHandler;
  stats->OnGoldCountChanged.Subscribe(GoldCallback::Bind<&UIController::UpdateGoldCountText>(*this));
  stats->OnGoldCountChanged.Subscribe(GoldCallback::Bind<&UIController::UpdateUpgradeButtonsClickability>(*this));
  stats->OnGoldCountChanged.Subscribe(GoldCallback::Bind<&UIController::OnGoldCountChangedHint>(*this));
  stats->OnForceValueChanged.Subscribe(StatCallback::Bind<&UIController::OnForceValueChanged>(*this));
  stats->OnAccuracyValueChanged.Subscribe(StatCallback::Bind<&UIController::OnAccuracyValueChanged>(*this));
  stats->OnPartnerValueChanged.Subscribe(StatCallback::Bind<&UIController::OnPartnerValueChanged>(*this));
  // Must come after the subscriptions: the values announced here fill the gold text and the
  // buttons, which would otherwise wait for the next change.
  stats->ForceReloadStatState();
}

void UIController::OnLevelInitialized(const EventPayload& payload) {
  const LevelInitializedData* data = payload.TryGet<LevelInitializedData>();
  if (!data) {
    engine::Log::Error(
        engine::Format("UIController on \"{0}\": LevelInitialized came without LevelInitializedData", Object().Path()));
    return;
  }
  SetShown(upgradePanel.self, true);
  SetShown(levelPanel.self, true);
  if (ProgressBar* bar = levelPanel.levelProgressBar.Get()) bar->ResetProgress();
  SetShown(levelPanel.tapArea, false);
  LaunchStartTutorialSequence(data->tutorialSequenceLength);
  UpdateLevelBarText(data->levelIndex);
  if (TapTextController* hint = tutorialPanel.tapTextController.Get())
    hint->EnableTapText(data->tutorialSequenceLength);
}

void UIController::OnLevelStarted() {
  SetShown(levelPanel.tapArea, true);
  // Re-arms the upgrade hint, whose routine plays once per level start.
  if (CursorHandController* hand = tutorialPanel.cursorHandController.Get()) hand->ResetUpgradeRoutineFlag();
}

void UIController::OnLevelProgressChanged(const EventPayload& payload) {
  const LevelProgressChangedData* data = payload.TryGet<LevelProgressChangedData>();
  if (!data) {
    engine::Log::Error(engine::Format(
        "UIController on \"{0}\": LevelProgressChanged came without LevelProgressChangedData", Object().Path()));
    return;
  }
  // Both counts become floats before the division: 3 of 4 gives 0.75, where integer division would
  // give 0. The bar receives the ratio unclamped; only the text below is limited to the target.
  if (ProgressBar* bar = levelPanel.levelProgressBar.Get())
    bar->SetTargetProgress(static_cast<float>(data->currentProgress) / static_cast<float>(data->targetProgress));
  UpdateLevelProgressText(data->currentProgress, data->targetProgress);
}

void UIController::OnLevelWon() {
  SetShown(upgradePanel.self, false);
  SetShown(levelPanel.self, false);
  if (engine::UiText* reward = winPanel.rewardText.Get())
    reward->text = engine::Format(winPanel.rewardFormat, goldEarnedThisPitch);
  goldEarnedThisPitch = 0;
  ToggleWinPanel(true, false);
}

void UIController::OnNextLevelClicked() {
  PoolController* pools = PoolController::Instance();
  LevelController* levels = LevelController::Instance();
  // Checked before anything changes, so on failure the balls, the level and the win panel all stay
  // as they are. A missing pool controller, in contrast, only skips the return of the balls.
  if (!levels) {
    engine::Log::Error("UIController: no LevelController; the next level cannot be made");
    return;
  }
  if (pools) pools->DisableAllPooledElements(PoolController::PooledObjectType::Ball);
  // The order matters: the old level goes first, and the index is advanced before CreateLevel so
  // that the new level is the next one and not the same one again.
  levels->DestroyCurrentLevel();
  levels->IncreaseCurrentLevelIndex();
  levels->CreateLevel();
  // Emptying the reward bar and setting the alpha to 0 here prepares the panel for the next win.
  ToggleWinPanel(false, true);
}

// UpdateState records the level and price but does not enable the button. That is left to
// UpdateUpgradeButtonsClickability, which runs on gold events. The same holds for the accuracy and
// partner handlers.
void UIController::OnForceValueChanged(int32_t level, const UpgradeData& data) {
  if (UpgradeButton* button = upgradePanel.upgradeForceButton.Get()) button->UpdateState(level, data.price);
}

void UIController::OnAccuracyValueChanged(int32_t level, const UpgradeData& data) {
  if (UpgradeButton* button = upgradePanel.upgradeAccuracyButton.Get()) button->UpdateState(level, data.price);
}

void UIController::OnPartnerValueChanged(int32_t level, const UpgradeData& data) {
  if (UpgradeButton* button = upgradePanel.upgradePartnerButton.Get()) button->UpdateState(level, data.price);
}

void UIController::OnGoldCountChangedHint(int32_t currentGoldCount) {
  if (currentGoldCount == 0) return;
  LaunchUpgradeTutorialSequence(currentGoldCount, kUpgradeHintDuration);
}

void UIController::UpdateGoldCountText(int32_t value) {
  if (value > lastGoldCount) goldEarnedThisPitch += static_cast<int64_t>(value) - lastGoldCount;
  lastGoldCount = value;
  if (engine::UiText* text = levelPanel.goldCountText.Get()) text->text = engine::Format("{0}", value);
}

void UIController::UpdateLevelBarText(int32_t value) {
  // The index counts from 0, so index 4 reads "Level 5". Widening to 64 bits before adding 1 keeps
  // the largest 32-bit index from overflowing.
  if (engine::UiText* text = levelPanel.levelBarText.Get())
    text->text = engine::Format("Level {0}", static_cast<int64_t>(value) + 1);
}

void UIController::UpdateUpgradeButtonsClickability(int32_t currentGoldCount) {
  // The braced list holds copies of the handles, which still resolve to the same buttons. A new
  // upgrade button has to be added here to follow the gold count.
  for (const engine::Handle<UpgradeButton>& handle :
       {upgradePanel.upgradeForceButton, upgradePanel.upgradeAccuracyButton, upgradePanel.upgradePartnerButton})
    if (UpgradeButton* button = handle.Get()) button->UpdateButtonClickability(currentGoldCount);
}

void UIController::UpdateLevelProgressText(int32_t currentProgress, int32_t targetProgress) {
  // Below 0 reads 0, above the target reads the target (checked in this order, so a negative
  // target reads as 0 for a negative count and as the target otherwise).
  int32_t shown = currentProgress;
  // With a target of 5, a count of -2 reads "0/5" and a count of 7 reads "5/5".
  if (shown < 0)
    shown = 0;
  else if (shown > targetProgress)
    shown = targetProgress;
  if (engine::UiText* text = levelPanel.levelProgressText.Get())
    text->text = engine::Format("{0}/{1}", shown, targetProgress);
}

void UIController::ToggleWinPanel(bool value, bool isInstant) {
  const float v = value ? 1.0f : 0.0f;
  SetShown(winPanel.self, value);
  if (D_Framework::UI_ProgressBarController* bar = winPanel.rewardBar.Get()) {
    if (!value) {
      bar->SetFillRate(0, true);
    } else if (bar->TargetProgress() < 1) {
      bar->SetFillRate(1, false);
      bar->Fill(true, winPanel.rewardFillDuration,
                D_Framework::UI_ProgressBarController::EasingFunctionType::Quadratic);
    }
  }
  engine::UiGroup* group = winPanel.childrenCanvasGroup.Get();
  if (!group) return;
  engine::TweenSystem& tweens = engine::TweenSystem::Current();
  tweens.Kill(winPanelFade);  // a fade still under way must not undo this toggle
  if (isInstant)
    group->alpha = v;
  else
    winPanelFade = engine::TweenAlpha(*group, v, winPanelTransitionTime);
}

void UIController::LaunchStartTutorialSequence(float sequenceLength) {
  if (sequenceLength == 0) return;
  CursorHandController* hand = tutorialPanel.cursorHandController.Get();
  if (!hand) return;
  // The upgrade hint may have left the hand over the force button, so it is moved back before the
  // start routine plays.
  hand->ResetTutorialHandPosition();
  hand->LaunchStartTutorialSequence(sequenceLength);
}

void UIController::LaunchUpgradeTutorialSequence(int32_t currentGoldCount, float sequenceLength) {
  UpgradeButton* force = upgradePanel.upgradeForceButton.Get();
  CursorHandController* hand = tutorialPanel.cursorHandController.Get();
  if (!force || !hand) return;
  // Gold equal to the cost is enough: at a cost of 50 the hint is held back at 49 and goes on at
  // 50.
  if (currentGoldCount < force->CurrentUpgradeGoldCost()) return;
  if (engine::UiRect* panel = upgradePanel.self.Get()) {
    // Converts the button's world position into the panel's local space, the frame in which the
    // hand is placed.
    const engine::Vector3 onPanel = panel->GetTransform().InverseTransformPoint(force->GetTransform().Position());
    // A hidden panel (scale 0) has no inverse: the hand then stays where it is.
    if (IsFinite(onPanel)) hand->SetTutorialHandPosition(onPanel);
  }
  // Runs even if no new position was set above.
  hand->LaunchUpgradeTutorialSequence(sequenceLength);
}
