#include "framework/visual_prototyping/VisualActionTimerTrigger.h"

#include "framework/core/MB_Utilities.h"
#include "framework/core/SingletonRegistry.h"
#include "framework/visual_prototyping/VisualActionTriggerData.h"
#include "platform/core/Log.h"

namespace D_Framework::VisualPrototyping {

VisualActionTimerTrigger::~VisualActionTimerTrigger() {
  if (TracksInRunningEngine()) Dispose();
}

void VisualActionTimerTrigger::StartTracking() {
  if (TracksInRunningEngine()) return;
  MB_Utilities::StartHostCoroutine(TickRoutine(), trackRoutineId);
  if (trackRoutineId < 0) {
    engine::Log::Error("Timer trigger \"" + Name() + "\" has no free routine id: it will not fire");
    return;
  }
  NoteTrackingStarted();
}

void VisualActionTimerTrigger::Dispose() {
  // Only its own id: before tracking, or after a refused start, the id names no routine of its.
  if (!TracksInRunningEngine()) return;
  if (!SingletonRegistry<MB_Utilities>::IsDestroyed()) MB_Utilities::StopHostCoroutine(trackRoutineId);
  NoteTrackingStopped();
}

void VisualActionTimerTrigger::UpdateData(const VisualActionTriggerData& data) {
  if (const auto* timer = dynamic_cast<const VisualActionTimerTriggerData*>(&data)) {
    blockDelay = timer->blockDelay;
  } else {
    engine::Log::Error("Timer trigger \"" + Name() + "\" was given data that is not timer trigger data");
  }
}

engine::Routine VisualActionTimerTrigger::TickRoutine() {
  // A loop rather than a nested routine per firing: the timer repeats for the whole run, and
  // nesting would keep one frame alive per firing.
  for (;;) {
    co_await engine::WaitForSeconds(blockDelay + tickDuration);
    const std::shared_ptr<VisualActionAbstractTrigger> keepAlive = weak_from_this().lock();
    InvokeVisualActionEvent();
    if (!TracksInRunningEngine()) co_return;  // its own firing switched it off
  }
}

}  // namespace D_Framework::VisualPrototyping
