#pragma once
// A trigger that fires again and again: each wait is the longest action delay of the step last
// played plus a fixed tick, both read when the wait begins. It runs as an id-tracked routine on
// the routine host.
//
//   tickDuration 1, steps with longest delays 2 and 0: fires 1 s after tracking starts, then
//   3 s later (2 + 1), then 1 s later.

#include <cstdint>

#include "framework/visual_prototyping/VisualActionAbstractTrigger.h"
#include "platform/core/Routine.h"

namespace D_Framework::VisualPrototyping {

/// Fires on a timer.
class VisualActionTimerTrigger : public VisualActionAbstractTrigger {
 public:
  VisualActionTimerTrigger() = default;
  /// Stops its routine if it is still running in the running engine.
  ~VisualActionTimerTrigger() override;

  /// Authored: seconds of the fixed part of the wait between firings.
  float tickDuration = 1;
  /// Seconds added to the next wait: the longest action delay of the step last played.
  float blockDelay = 0;
  /// The id of the tick routine on the routine host.
  int32_t trackRoutineId = 0;

  std::string_view TypeName() const override { return "VisualActionTimerTrigger"; }
  /// Starts the tick routine under the host's lowest free id. When every id is taken, writes an
  /// error line and never fires.
  void StartTracking() override;
  /// Stops the tick routine unless the routine host is already destroyed.
  void Dispose() override;
  /// Takes `blockDelay` from timer trigger data; other data is refused with an error line.
  void UpdateData(const VisualActionTriggerData& data) override;

 private:
  engine::Routine TickRoutine();
};

}  // namespace D_Framework::VisualPrototyping
