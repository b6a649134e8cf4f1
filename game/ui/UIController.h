#pragma once
// The heads-up display: turns the level events of the bus and the gold and upgrade events of
// GameStatsController into the gold count, level label, progress text and bar, the upgrade
// buttons, the win panel and the tutorial hints. The win panel's button moves the game on to
// the next level.

#include <cstdint>
#include <string>

#include "framework/effects/UI_ProgressBarController.h"
#include "game/progress/UpgradeValueStorage.h"
#include "game/ui/CursorHandController.h"
#include "game/ui/ProgressBar.h"
#include "game/ui/TapTextController.h"
#include "game/ui/UpgradeButton.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/tween/TweenHandle.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiGroup.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiText.h"

namespace D_Framework::Events {
class EventPayload;
}

class UIController : public engine::Component {
  ENGINE_COMPONENT(UIController)

  /// The upgrade buttons panel.
  struct UpgradePanel {
    /// The panel, shown and hidden by its scale; the frame the hand is placed in over the force button.
    engine::Handle<engine::UiRect> self;
    /// The buttons' container.
    engine::Handle<engine::UiRect> upgradeButtonParent;
    /// The button of the force upgrade.
    engine::Handle<UpgradeButton> upgradeForceButton;
    /// The button of the accuracy upgrade.
    engine::Handle<UpgradeButton> upgradeAccuracyButton;
    /// The button of the partner upgrade.
    engine::Handle<UpgradeButton> upgradePartnerButton;
  };

  /// Gold, level and progress.
  struct LevelPanel {
    /// The panel, shown and hidden by its scale.
    engine::Handle<engine::UiRect> self;
    /// The gold count.
    engine::Handle<engine::UiText> goldCountText;
    /// The level progress bar.
    engine::Handle<ProgressBar> levelProgressBar;
    /// "{current}/{target}".
    engine::Handle<engine::UiText> levelProgressText;
    /// "Level {n}".
    engine::Handle<engine::UiText> levelBarText;
    /// The full-screen tap area; hidden from the level's initialization until it starts.
    engine::Handle<engine::UiRect> tapArea;
  };

  /// The level-won panel.
  struct WinPanel {
    /// The panel: scale 1 shown, 0 hidden.
    engine::Handle<engine::UiRect> self;
    /// The alpha of the panel's content, faded in when the level is won.
    engine::Handle<engine::UiGroup> childrenCanvasGroup;
    /// The next-level button.
    engine::Handle<engine::UiButton> winButton;
    /// Optional: the bar that fills from empty to full as the panel shows.
    engine::Handle<D_Framework::UI_ProgressBarController> rewardBar;
    /// Seconds the reward bar takes to fill.
    float rewardFillDuration = 1;
    /// Optional: the label that tells what the player earned on the pitch just won.
    engine::Handle<engine::UiText> rewardText;
    /// Its text; {0} is the gold earned on the pitch.
    std::string rewardFormat = "{0} gold earned on this pitch";
  };

  /// The tutorial hints.
  struct TutorialPanel {
    /// The panel.
    engine::Handle<engine::UiRect> self;
    /// The tutorial hand.
    engine::Handle<CursorHandController> cursorHandController;
    /// The tap hint text.
    engine::Handle<TapTextController> tapTextController;
  };

  UIController() = default;
  /// Copies the authored fields.
  UIController(const UIController& other)
      : Component(other),
        winPanelTransitionTime(other.winPanelTransitionTime),
        upgradePanel(other.upgradePanel),
        levelPanel(other.levelPanel),
        winPanel(other.winPanel),
        tutorialPanel(other.tutorialPanel) {}

  /// Authored: seconds of the win panel's fade.
  float winPanelTransitionTime = 0.5f;
  /// Authored: the upgrade buttons panel.
  UpgradePanel upgradePanel;
  /// Authored: gold, level and progress.
  LevelPanel levelPanel;
  /// Authored: the level-won panel.
  WinPanel winPanel;
  /// Authored: the tutorial hints.
  TutorialPanel tutorialPanel;

  /// Seconds of the upgrade hint's hand routine.
  static constexpr float kUpgradeHintDuration = 2;

 protected:
  /// Subscribes to the level events, wires the next-level button and hides the win panel.
  void OnCreate() override;
  /// Subscribes to the stat events and asks for the current values.
  void OnFirstFrame() override;

 private:
  void OnLevelInitialized(const D_Framework::Events::EventPayload& payload);
  void OnLevelStarted();
  void OnLevelProgressChanged(const D_Framework::Events::EventPayload& payload);
  void OnLevelWon();
  /// Balls back to the pool, the level destroyed, the index advanced and saved, the next level
  /// made, the win panel hidden.
  void OnNextLevelClicked();

  void OnForceValueChanged(int32_t level, const UpgradeData& data);
  void OnAccuracyValueChanged(int32_t level, const UpgradeData& data);
  void OnPartnerValueChanged(int32_t level, const UpgradeData& data);
  /// The upgrade hint on a gold change; nothing at 0 gold.
  void OnGoldCountChangedHint(int32_t currentGoldCount);

  void UpdateGoldCountText(int32_t value);
  void UpdateLevelBarText(int32_t value);
  void UpdateUpgradeButtonsClickability(int32_t currentGoldCount);
  void UpdateLevelProgressText(int32_t currentProgress, int32_t targetProgress);
  /// Win panel scale to 1 or 0 at once; its content's alpha at once or faded; the reward bar
  /// filled when it shows (once per level: LevelWon comes again for goals past the requirement),
  /// emptied when it hides.
  void ToggleWinPanel(bool value, bool isInstant);
  /// The hand at the origin tapping for `sequenceLength`; nothing for a length of 0.
  void LaunchStartTutorialSequence(float sequenceLength);
  /// The hand over the force button when the gold covers its cost; the routine plays once per
  /// level start.
  void LaunchUpgradeTutorialSequence(int32_t currentGoldCount, float sequenceLength);

  engine::TweenHandle winPanelFade;
  /// Gold gained since the last win (the economy lasts one pitch, so gold held at start-up was
  /// gained on this one too); purchases do not lower it.
  int64_t goldEarnedThisPitch = 0;
  int32_t lastGoldCount = 0;
};
