#pragma once
// A text target: shows a short popup, picked from a text storage, over an authored anchor, at
// most once per cooldown. Levels wire GeneratePopup to their events.

#include <memory>

#include "framework/random/storages/StringSeededStorage.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Transform.h"

class TargetController : public engine::Component {
  ENGINE_COMPONENT(TargetController)

  TargetController() = default;
  /// Copies the authored fields; the copy's cooldown starts over.
  TargetController(const TargetController& other)
      : Component(other),
        popupTargetPosition(other.popupTargetPosition),
        popupTextStorage(other.popupTextStorage),
        popupCooldown(other.popupCooldown) {}

  /// Authored: popups are shown at its world position.
  engine::TransformRef popupTargetPosition;
  /// Authored: where the popup texts come from (shared; each target re-seeds it on creation).
  std::shared_ptr<D_Framework::Storages::StringSeededStorage> popupTextStorage;
  /// Authored: least seconds of game time from one popup to the next.
  float popupCooldown = 1.5f;

  /// Shows a target popup unless the cooldown runs (a call exactly at its end is allowed).
  void GeneratePopup();

  /// Earliest game time of the next popup.
  float LastPopupTime() const { return lastPopupTime; }

 protected:
  /// Seeds the text storage from the engine's uniform random.
  void OnCreate() override;

 private:
  float lastPopupTime = 0;
};
