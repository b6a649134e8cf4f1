/*
 * Connects the button on its own object to the wired OnClicked calls once, at creation; without a
 * button it logs an error and stays idle.
 */
#include "game/ui/ButtonClickRelay.h"

#include "platform/core/Format.h"
#include "platform/core/Log.h"

void ButtonClickRelay::OnCreate() {
  engine::UiButton* button = GetComponent<engine::UiButton>();
  if (!button) {
    engine::Log::Error(engine::Format("ButtonClickRelay on \"{0}\": the object has no UiButton; its clicks run nothing",
                                      Object().Path()));
    return;
  }
  button->AddClickHandler<&ButtonClickRelay::Clicked>(*this);
}
