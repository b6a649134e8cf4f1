/*
 * Shows a pooled popup with a text from the storage at the anchor, limited by a cooldown on game
 * time.
 */
#include "game/kicking/TargetController.h"

#include <string>
#include <string_view>

#include "game/kicking/PoolController.h"
#include "game/ui/TargetHitPopup.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/UniformRandom.h"

namespace {
// Seeds come from [0, 2147483647), the upper bound excluded.
constexpr int32_t kSeedLimit = 2147483647;
}  // namespace

void TargetController::OnCreate() {
  if (popupTextStorage) popupTextStorage->InitializeData(engine::UniformRandom::Range(0, kSeedLimit));
}

void TargetController::GeneratePopup() {
  const float now = engine::Time::Now();
  // A popup at 10 s with a cooldown of 1.5 sets 11.5, so a call at 11.4 is refused and one at 11.5
  // passes.
  if (lastPopupTime > now) return;
  // Set before the pool is asked, so a call that gets no popup also starts the cooldown.
  lastPopupTime = now + popupCooldown;

  PoolController* pools = PoolController::Instance();
  TargetHitPopup* popup = pools ? pools->GetPooledComponent<TargetHitPopup>(
                                      PoolController::PooledObjectType::TargetPopup, *this, "target popup")
                                : nullptr;
  if (!popup) return;
  popup->ResetPopupState();
  if (const engine::Transform* anchor = popupTargetPosition.Get()) popup->SetPosition(anchor->Position());
  const std::string text = popupTextStorage ? popupTextStorage->GetElement() : std::string();
  popup->SetTextValue(std::string_view(text));
  popup->Launch();
}
