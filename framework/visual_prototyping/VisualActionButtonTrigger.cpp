/*
 * Watches a key through a conditional routine on the shared host and raises the trigger's event
 * once per press. StartTracking and Dispose keep the routine handle and the tracking note in step.
 */
#include "framework/visual_prototyping/VisualActionButtonTrigger.h"

#include "framework/core/MB_Utilities.h"
#include "framework/core/SingletonRegistry.h"
#include "platform/input/Input.h"

namespace D_Framework::VisualPrototyping {

// The routine's callbacks hold a plain `this`, so a live watch must end before the object does.
VisualActionButtonTrigger::~VisualActionButtonTrigger() {
  if (TracksInRunningEngine()) Dispose();
}

void VisualActionButtonTrigger::StartTracking() {
  // Both tests are needed: a routine that has ended in the same engine can be started again.
  if (TracksInRunningEngine() && trackRoutine.IsRunning()) return;
  trackRoutine = MB_Utilities::ExecuteWhen([this] { return KeyWentDownUnanswered(); },
                                           [this] {
                                             // Noted before the raise, because a callback may
                                             // restart tracking in this frame or drop the
                                             // trigger's last owner.
                                             answeredFrame_ = engine::Engine::Current().FrameCount();
                                             InvokeVisualActionEvent();
                                           });
  NoteTrackingStarted();
}

void VisualActionButtonTrigger::Dispose() {
  if (!TracksInRunningEngine()) return;
  if (!SingletonRegistry<MB_Utilities>::IsDestroyed()) MB_Utilities::StopHostCoroutine(trackRoutine);
  trackRoutine = {};
  NoteTrackingStopped();
}

bool VisualActionButtonTrigger::KeyWentDownUnanswered() const {
  return engine::Input::Current().GetKeyDown(triggerButtonCode) &&
         engine::Engine::Current().FrameCount() != answeredFrame_;
}

void VisualActionButtonTrigger::UpdateData(const VisualActionTriggerData& /*data*/) {}

}  // namespace D_Framework::VisualPrototyping
