#pragma once
// Wired calls run by a click on the button of the same object, such as the click sound.

#include "platform/content/WiredEvent.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/ui/UiButton.h"

class ButtonClickRelay : public engine::Component {
  ENGINE_COMPONENT(ButtonClickRelay)

  ButtonClickRelay() = default;
  /// Copies the authored calls; the copy wires its own button.
  ButtonClickRelay(const ButtonClickRelay& other) : Component(other), OnClicked(other.OnClicked) {}

  /// Authored: what runs on each click.
  engine::WiredEvent OnClicked;

 protected:
  /// Adds the click handler to the object's button; an error line names the object without one.
  void OnCreate() override;

 private:
  void Clicked() { OnClicked.Invoke(); }
};
