#pragma once
// The automatic player of headless runs. It plays through the HUD as a person would: it looks at
// what the screen shows and answers with finger taps at screen positions, delivered through the
// UI like any other tap. It taps the pitch to kick faster, taps an upgrade button it can afford,
// and taps the win panel's next-level button once it has read the panel.

#include <cstdint>

#include "app/RunOptions.h"
#include "platform/core/Engine.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

class UIController;
class UpgradeButton;

namespace engine {
class UiButton;
class UiRect;
}  // namespace engine

namespace app {

class AutoPlayer {
 public:
  AutoPlayer(engine::Engine& engine, AutoPlayerHabits habits);

  /// Looks at the screen as the last frame left it and taps at most once; the tap reaches the
  /// UI at the start of the coming frame.
  void BeforeFrame();

  /// Taps on the pitch so far.
  int64_t PitchTaps() const { return pitchTaps_; }
  /// Taps on upgrade buttons so far.
  int64_t UpgradeTaps() const { return upgradeTaps_; }
  /// Taps on the next-level button so far.
  int64_t NextLevelTaps() const { return nextLevelTaps_; }

 private:
  /// The HUD of the running scene, looked up until found.
  UIController* Hud();
  /// Taps the centre of `rect` when that is where a finger reaches `button`.
  bool TapIfReachable(engine::UiRect& rect, const engine::UiButton& button);
  bool TryNextLevel(UIController& hud, double now);
  bool TryUpgrade(UIController& hud, double now);
  bool TryPitch(UIController& hud, double now);
  /// The affordable upgrade with the lowest cost (force, accuracy, partner on a tie), or nullptr.
  static UpgradeButton* CheapestAffordable(UIController& hud);

  engine::Engine& engine_;
  AutoPlayerHabits habits_;
  engine::Handle<UIController> hud_;
  double winSeenAt_ = -1;  // negative while the win panel is not shown
  double lastUpgradeTap_ = -1e9;
  double lastPitchTap_ = -1e9;
  int64_t pitchTaps_ = 0;
  int64_t upgradeTaps_ = 0;
  int64_t nextLevelTaps_ = 0;
};

}  // namespace app
