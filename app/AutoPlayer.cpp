/*
 * Decides once a frame on at most one finger tap, trying the win panel's button first, then an
 * upgrade, then the pitch. A step that returns true ends the frame, even when it is only waiting.
 * The three steps read button handles that are filled in when the HUD is found, and they share one
 * routine that works out the screen point, asks the UI what lies there and injects the tap. The
 * step that tapped then updates its own timer and counter, so a blocked tap costs no waiting time.
 */
#include "app/AutoPlayer.h"

#include "game/ui/UIController.h"
#include "game/ui/UpgradeButton.h"
#include "platform/input/Input.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace app {

namespace {

// Looks at the panel's own x scale only; the scale of its parents plays no part here.
bool Shown(const engine::UiRect& panel) { return panel.GetTransform().LocalScale().x > 0; }

}  // namespace

AutoPlayer::AutoPlayer(engine::Engine& engine, AutoPlayerHabits habits) : engine_(engine), habits_(habits) {}

UIController* AutoPlayer::Hud() {
  if (!hud_) {
    hud_ = engine_.ActiveScene().FindFirstActive<UIController>();
    // Tied to the moment the HUD is found: if the handle goes empty later, the next call searches
    // again and replaces the buttons along with it.
    if (hud_) FindTargets(*hud_.Get());
  }
  return hud_.Get();
}

void AutoPlayer::FindTargets(UIController& hud) {
  auto set = [&](TargetIndex index, engine::UiRect* rect, engine::UiButton* button) {
    // Starting from a fresh Target puts laidOutAt back to -1, so a point measured for an earlier
    // HUD is not reused.
    targets_[index] = Target{};
    targets_[index].rect = engine::Handle<engine::UiRect>(rect);
    targets_[index].button = engine::Handle<engine::UiButton>(button);
  };
  engine::UiButton* win = hud.winPanel.winButton.Get();
  set(kNextLevel, win ? win->GetComponent<engine::UiRect>() : nullptr, win);
  engine::UiRect* area = hud.levelPanel.tapArea.Get();
  set(kPitch, area, area ? area->GetComponent<engine::UiButton>() : nullptr);
  // The order must match kForce, kAccuracy, kPartner, because the loop uses i both as an index
  // here and as an offset from kForce.
  const engine::Handle<UpgradeButton>* upgrades[] = {&hud.upgradePanel.upgradeForceButton,
                                                     &hud.upgradePanel.upgradeAccuracyButton,
                                                     &hud.upgradePanel.upgradePartnerButton};
  for (int i = 0; i < 3; ++i) {
    UpgradeButton* upgrade = upgrades[i]->Get();
    upgrades_[i] = upgrade;
    set(static_cast<TargetIndex>(kForce + i), upgrade ? upgrade->GetComponent<engine::UiRect>() : nullptr,
        upgrade ? upgrade->GetComponent<engine::UiButton>() : nullptr);
  }
}

void AutoPlayer::BeforeFrame() {
  UIController* hud = Hud();
  if (!hud) return;
  const double now = engine_.GameTime();
  if (TryNextLevel(*hud, now)) return;
  if (TryUpgrade(now)) return;
  TryPitch(now);
}

bool AutoPlayer::TapIfReachable(Target& target) {
  engine::UiRect* rect = target.rect.Get();
  const engine::UiButton* button = target.button.Get();
  if (!rect || !button) return false;
  auto& ui = engine_.System<engine::UiSystem>();
  ui.Layout();  // nothing when the layout is current; else where the button stands has changed
  if (target.laidOutAt != ui.LayoutPasses()) {
    target.point = rect->ScreenRect().Center();
    target.laidOutAt = ui.LayoutPasses();
  }
  // The finger's reach, asked only when a tap is due: what lies on top may change without a
  // layout (a panel fading in), so this is never kept.
  if (ui.ButtonAt(target.point) != button) return false;
  engine_.System<engine::Input>().InjectTap(target.point.x, target.point.y);
  return true;
}

bool AutoPlayer::TryNextLevel(UIController& hud, double now) {
  engine::UiRect* panel = hud.winPanel.self.Get();
  const engine::UiButton* button = targets_[kNextLevel].button.Get();
  if (!panel || !button || !Shown(*panel) || !button->AcceptsTaps()) {
    winSeenAt_ = -1;
    return false;
  }
  if (winSeenAt_ < 0) winSeenAt_ = now;
  // With a reaction time of 1 s and the panel first seen at 12.0, frames before 13.0 end here;
  // returning true also holds back upgrade and pitch taps.
  if (now - winSeenAt_ < habits_.winReactionTime) return true;  // still reading the panel
  // winSeenAt_ stays as it is when something covers the button, so the next frame tries again
  // without a new wait.
  if (!TapIfReachable(targets_[kNextLevel])) return true;
  ++nextLevelTaps_;
  // If the panel is still up after the tap, a second tap needs another full reaction time.
  winSeenAt_ = -1;
  return true;
}

AutoPlayer::Target* AutoPlayer::CheapestAffordable() {
  Target* cheapest = nullptr;
  int cheapestCost = 0;
  for (int i = 0; i < 3; ++i) {
    Target& target = targets_[kForce + i];
    const engine::UiButton* button = target.button.Get();
    if (!upgrades_[i] || !button || !button->AcceptsTaps()) continue;  // dimmed: not affordable, or at its maximum
    const int cost = upgrades_[i]->CurrentUpgradeGoldCost();
    // The strict comparison keeps the earlier one on a tie: costs of 30, 20 and 20 choose
    // accuracy.
    if (!cheapest || cost < cheapestCost) {
      cheapest = &target;
      cheapestCost = cost;
    }
  }
  return cheapest;
}

bool AutoPlayer::TryUpgrade(double now) {
  if (now - lastUpgradeTap_ < habits_.upgradeTapInterval) return false;
  Target* choice = CheapestAffordable();
  // A failed try leaves lastUpgradeTap_ alone, so the pitch gets this frame and the upgrade is
  // tried again in the next.
  if (!choice || !TapIfReachable(*choice)) return false;
  lastUpgradeTap_ = now;
  ++upgradeTaps_;
  return true;
}

bool AutoPlayer::TryPitch(double now) {
  if (now - lastPitchTap_ < habits_.pitchTapInterval) return false;
  engine::UiRect* area = targets_[kPitch].rect.Get();
  if (!area || !Shown(*area) || !TapIfReachable(targets_[kPitch])) return false;
  lastPitchTap_ = now;
  ++pitchTaps_;
  return true;
}

}  // namespace app
