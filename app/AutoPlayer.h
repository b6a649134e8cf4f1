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
  /// UI at the start of the coming frame. Its buttons are found once, with the HUD, and where
  /// each one stands on screen is looked at again only after the UI was laid out anew.
  void BeforeFrame();

  /// Taps on the pitch so far.
  int64_t PitchTaps() const { return pitchTaps_; }
  /// Taps on upgrade buttons so far.
  int64_t UpgradeTaps() const { return upgradeTaps_; }
  /// Taps on the next-level button so far.
  int64_t NextLevelTaps() const { return nextLevelTaps_; }

 private:
  /// A button the player taps: its rectangle and button, found once, and the screen point a
  /// finger aims at, as the last layout pass left it.
  struct Target {
    engine::Handle<engine::UiRect> rect;
    engine::Handle<engine::UiButton> button;
    engine::Vector2 point{0, 0};
    int64_t laidOutAt = -1;  // the layout pass `point` is from
  };
  enum TargetIndex { kNextLevel, kPitch, kForce, kAccuracy, kPartner, kTargetCount };

  /// The HUD of the running scene, looked up (with the buttons) until found.
  UIController* Hud();
  void FindTargets(UIController& hud);
  /// Taps `target`'s centre when that is where a finger reaches its button.
  bool TapIfReachable(Target& target);
  bool TryNextLevel(UIController& hud, double now);
  bool TryUpgrade(double now);
  bool TryPitch(double now);
  /// The affordable upgrade with the lowest cost (force, accuracy, partner on a tie), or none.
  Target* CheapestAffordable();

  engine::Engine& engine_;
  AutoPlayerHabits habits_;
  engine::Handle<UIController> hud_;
  Target targets_[kTargetCount];
  UpgradeButton* upgrades_[3] = {nullptr, nullptr, nullptr};  // raw: they live as long as the HUD
  double winSeenAt_ = -1;                                     // negative while the win panel is not shown
  double lastUpgradeTap_ = -1e9;
  double lastPitchTap_ = -1e9;
  int64_t pitchTaps_ = 0;
  int64_t upgradeTaps_ = 0;
  int64_t nextLevelTaps_ = 0;
};

}  // namespace app
