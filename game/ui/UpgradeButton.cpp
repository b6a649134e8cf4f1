/*
 * Drives one upgrade button from two inputs: UpdateState takes the level and price, and
 * UpdateButtonClickability takes the gold count. The first stores the integer cost and the flags
 * that the second combines into one clickable value, which sets both the dimming and the button's
 * interactable state. A click passes the stored cost to the stats controller, and feedback follows
 * only a successful purchase. Call UpdateState first, then UpdateButtonClickability, since a new
 * price alone leaves the old clickability in place.
 */
#include "game/ui/UpgradeButton.h"

#include <cstdint>
#include <limits>

#include "framework/core/events/EventController.h"
#include "game/progress/GameStatsController.h"
#include "game/ui/VibrationController.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace {

constexpr float kMaxLevelPrice = -1;

template <class Graphic>
void SetWhite(const engine::Handle<Graphic>& graphic, float alpha) {
  // An unset handle is skipped, so a button may lack some of its graphics.
  if (Graphic* g = graphic.Get()) g->color = engine::Color{1, 1, 1, alpha};
}

}  // namespace

void UpgradeButton::UpgradeButtonVisualElements::SetVisualElementsOpacity(bool value) {
  const float alpha = value ? 1.0f : inactiveAlphaValue;
  SetWhite(selfImage, alpha);
  SetWhite(iconImage, alpha);
  SetWhite(moneyTabImage, alpha);
  SetWhite(moneyTabIconImage, alpha);
  SetWhite(upgradeStatNameText, alpha);
  SetWhite(upgradeLevelText, alpha);
  SetWhite(upgradePriceText, alpha);
}

int32_t UpgradeButton::PriceToCost(float upgradePrice) {
  // Every float in [-2^31, 2^31) truncates into range; the rest (infinities and NaN included)
  // give the smallest integer, checked before converting.
  constexpr float kLow = -2147483648.0f;
  // The upper bound is exclusive because 2^31 is exact as a float but one more than the largest
  // int32_t. A price of 12.9 costs 12.
  constexpr float kHigh = 2147483648.0f;
  if (!(upgradePrice >= kLow && upgradePrice < kHigh)) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(upgradePrice);
}

void UpgradeButton::OnCreate() {
  visualElements.SetInactiveAlphaValue(inactiveAlphaValue);
  button = GetComponent<engine::UiButton>();
  if (!button) {
    engine::Log::Error(engine::Format("UpgradeButton on \"{0}\": no UiButton on the same object; it cannot be tapped",
                                      Object().Path()));
    return;
  }
  button->AddClickHandler<&UpgradeButton::OnClicked>(*this);
  button->interactable = false;  // a tap before the first state would buy at a cost of 0
}

void UpgradeButton::UpdateState(int32_t levelIndex, float upgradePrice) {
  // Exact comparison works here because -1 has an exact float representation.
  isMaxLevel = upgradePrice == kMaxLevelPrice;
  // A negative cost would add gold on purchase; NaN fails the test too.
  priceRefused = !isMaxLevel && !(upgradePrice >= 0 && upgradePrice < 2147483648.0f);
  if (priceRefused)
    engine::Log::Error(
        engine::Format("UpgradeButton on \"{0}\": refused the price {1}: a price is 0 or more gold "
                       "below 2147483648 (-1 marks the last row); the button stays unclickable",
                       Object().Path(), upgradePrice));
  if (engine::UiText* level = visualElements.upgradeLevelText.Get())
    level->text = engine::Format("Level {0}", static_cast<int64_t>(levelIndex) + 1);
  if (engine::UiText* price = visualElements.upgradePriceText.Get())
    price->text = isMaxLevel ? std::string("MAX") : engine::ToText(upgradePrice);
  currentUpgradeGoldCost = PriceToCost(upgradePrice);
  stateKnown = true;
}

void UpgradeButton::UpdateButtonClickability(int32_t currentGoldCount) {
  // The gold test alone is not enough: the maximum level costs -1 and a NaN price costs the
  // smallest integer, so even 0 gold would cover either. The flags block both.
  const bool clickable = stateKnown && currentGoldCount >= currentUpgradeGoldCost && !isMaxLevel && !priceRefused;
  visualElements.SetVisualElementsOpacity(clickable);
  if (engine::UiButton* b = button.Get()) b->interactable = clickable;
}

void UpgradeButton::OnClicked() {
  GameStatsController* stats = GameStatsController::Instance();
  // A missing controller or a failed purchase returns here, before any vibration, event or effect.
  if (!stats || !stats->TryBuyStatUpgrade(linkedStat, currentUpgradeGoldCost)) return;
  if (VibrationController* vibration = VibrationController::Instance()) vibration->VibrateMedium();
  D_Framework::Events::EventController::TriggerEvent(D_Framework::Events::ObservedEventType::UpgradeBought);
  if (engine::ParticleEffect* effect = visualElements.pressPsEffect.Get()) effect->Play();
}
