#include "app/AutoPlayer.h"

#include "game/ui/UIController.h"
#include "game/ui/UpgradeButton.h"
#include "platform/input/Input.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace app {

namespace {

bool Shown(const engine::UiRect& panel) { return panel.GetTransform().LocalScale().x > 0; }

}  // namespace

AutoPlayer::AutoPlayer(engine::Engine& engine, AutoPlayerHabits habits) : engine_(engine), habits_(habits) {}

UIController* AutoPlayer::Hud() {
  if (!hud_) hud_ = engine_.ActiveScene().FindFirstActive<UIController>();
  return hud_.Get();
}

void AutoPlayer::BeforeFrame() {
  UIController* hud = Hud();
  if (!hud) return;
  const double now = engine_.GameTime();
  if (TryNextLevel(*hud, now)) return;
  if (TryUpgrade(*hud, now)) return;
  TryPitch(*hud, now);
}

bool AutoPlayer::TapIfReachable(engine::UiRect& rect, const engine::UiButton& button) {
  const engine::Vector2 point = rect.ScreenRect().Center();
  if (engine_.System<engine::UiSystem>().ButtonAt(point) != &button) return false;
  engine_.System<engine::Input>().InjectTap(point.x, point.y);
  return true;
}

bool AutoPlayer::TryNextLevel(UIController& hud, double now) {
  engine::UiRect* panel = hud.winPanel.self.Get();
  engine::UiButton* button = hud.winPanel.winButton.Get();
  if (!panel || !button || !Shown(*panel) || !button->AcceptsTaps()) {
    winSeenAt_ = -1;
    return false;
  }
  if (winSeenAt_ < 0) winSeenAt_ = now;
  if (now - winSeenAt_ < habits_.winReactionTime) return true;  // still reading the panel
  engine::UiRect* rect = button->GetComponent<engine::UiRect>();
  if (!rect || !TapIfReachable(*rect, *button)) return true;
  ++nextLevelTaps_;
  winSeenAt_ = -1;
  return true;
}

UpgradeButton* AutoPlayer::CheapestAffordable(UIController& hud) {
  UpgradeButton* cheapest = nullptr;
  for (const engine::Handle<UpgradeButton>& handle :
       {hud.upgradePanel.upgradeForceButton, hud.upgradePanel.upgradeAccuracyButton,
        hud.upgradePanel.upgradePartnerButton}) {
    UpgradeButton* candidate = handle.Get();
    const engine::UiButton* button = candidate ? candidate->GetComponent<engine::UiButton>() : nullptr;
    if (!button || !button->AcceptsTaps()) continue;  // dimmed: not affordable, or at its maximum
    if (!cheapest || candidate->CurrentUpgradeGoldCost() < cheapest->CurrentUpgradeGoldCost()) cheapest = candidate;
  }
  return cheapest;
}

bool AutoPlayer::TryUpgrade(UIController& hud, double now) {
  if (now - lastUpgradeTap_ < habits_.upgradeTapInterval) return false;
  UpgradeButton* choice = CheapestAffordable(hud);
  if (!choice) return false;
  engine::UiRect* rect = choice->GetComponent<engine::UiRect>();
  if (!rect || !TapIfReachable(*rect, *choice->GetComponent<engine::UiButton>())) return false;
  lastUpgradeTap_ = now;
  ++upgradeTaps_;
  return true;
}

bool AutoPlayer::TryPitch(UIController& hud, double now) {
  if (now - lastPitchTap_ < habits_.pitchTapInterval) return false;
  engine::UiRect* area = hud.levelPanel.tapArea.Get();
  engine::UiButton* button = area ? area->GetComponent<engine::UiButton>() : nullptr;
  if (!button || !Shown(*area) || !TapIfReachable(*area, *button)) return false;
  lastPitchTap_ = now;
  ++pitchTaps_;
  return true;
}

}  // namespace app
