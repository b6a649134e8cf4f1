#pragma once
// One of the HUD's three upgrade buttons: shows the upgrade's level and the price of the next
// step (or "MAX"), is dimmed and refuses taps while the player cannot afford it, and buys the
// upgrade when tapped.

#include <cstdint>

#include "game/progress/GameStatType.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/ui/ParticleEffect.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"

namespace engine {
class TypeRegistry;
}

class UpgradeButton : public engine::Component {
  ENGINE_COMPONENT(UpgradeButton)

  /// The button's graphics, wired by the designer.
  struct UpgradeButtonVisualElements {
    /// The button's background.
    engine::Handle<engine::UiImage> selfImage;
    /// The upgrade's icon.
    engine::Handle<engine::UiImage> iconImage;
    /// The tab that holds the price.
    engine::Handle<engine::UiImage> moneyTabImage;
    /// The icon on the money tab.
    engine::Handle<engine::UiImage> moneyTabIconImage;
    /// The upgrade's name, as authored.
    engine::Handle<engine::UiText> upgradeStatNameText;
    /// "Level {0}", counted from 1.
    engine::Handle<engine::UiText> upgradeLevelText;
    /// The price of the next step, or "MAX".
    engine::Handle<engine::UiText> upgradePriceText;
    /// Played on a successful purchase.
    engine::Handle<engine::ParticleEffect> pressPsEffect;

    /// White at full alpha when `value`, else white at the stored dimmed alpha, on all seven
    /// graphics (authored tints are replaced).
    void SetVisualElementsOpacity(bool value);
    /// Stores the alpha used while the button cannot be clicked.
    void SetInactiveAlphaValue(float _inactiveAlphaValue) { inactiveAlphaValue = _inactiveAlphaValue; }
    /// The stored dimmed alpha.
    float InactiveAlphaValue() const { return inactiveAlphaValue; }

   private:
    float inactiveAlphaValue = 0;
  };

  UpgradeButton() = default;
  /// Copies the authored fields only; the copy starts at cost 0, not at the maximum.
  UpgradeButton(const UpgradeButton& other)
      : Component(other),
        linkedStat(other.linkedStat),
        visualElements(other.visualElements),
        inactiveAlphaValue(other.inactiveAlphaValue) {}

  /// Authored: the upgrade this button buys.
  GameStatType linkedStat = GameStatType::Force;
  /// Authored: the graphics.
  UpgradeButtonVisualElements visualElements;
  /// Authored: the alpha of all graphics while the button cannot be clicked.
  float inactiveAlphaValue = 0.85f;

  /// Shows the upgrade at `levelIndex` (0 reads "Level 1") with the price of its next step;
  /// `upgradePrice` -1 marks the maximum. The cost becomes the price truncated toward zero
  /// (a price outside the 32-bit range, or not a number, costs the smallest 32-bit integer).
  /// A price that no purchase may have (below 0 other than the mark, not finite, beyond the
  /// 32-bit range) is refused with an error line: the button then stays unclickable.
  /// Clickability waits for the next gold change.
  void UpdateState(int32_t levelIndex, float upgradePrice);
  /// Clickable (full alpha, taps reach it) when `currentGoldCount` covers the cost and the
  /// upgrade is not at its maximum and its price is one a purchase may have; dimmed and refusing
  /// taps otherwise. Until the first
  /// UpdateState the button stays unclickable: its cost of 0 is not a price yet.
  void UpdateButtonClickability(int32_t currentGoldCount);
  /// Gold the next purchase costs; -1 at the maximum level.
  int32_t CurrentUpgradeGoldCost() const { return currentUpgradeGoldCost; }
  /// Whether the upgrade is at its maximum level.
  bool IsMaxLevel() const { return isMaxLevel; }
  /// Whether the last price was refused (it would pay the buyer or is no number of gold).
  bool IsPriceRefused() const { return priceRefused; }

  /// The 32-bit cost of a float price: truncated toward zero, the smallest 32-bit integer when
  /// the price lies outside the range or is not a number.
  static int32_t PriceToCost(float upgradePrice);

 protected:
  /// Passes the dimmed alpha to the graphics, hooks the purchase to the button's click and
  /// refuses taps until the button knows its upgrade's state.
  void OnCreate() override;

 private:
  /// Buys the upgrade at the button's cost; on success one haptic pulse, UpgradeBought, and
  /// the press effect.
  void OnClicked();

  engine::Handle<engine::UiButton> button;
  int32_t currentUpgradeGoldCost = 0;
  bool isMaxLevel = false;
  bool priceRefused = false;
  bool stateKnown = false;  // set by the first UpdateState
};
