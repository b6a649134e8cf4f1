#pragma once
// A trigger that fires when a key of the keyboard goes down. It watches through the routine
// host's conditional repeat, so it lasts as long as the host's pass budget for the whole run:
// every pass, the first one and the one after each firing, counts against it.

#include <cstdint>

#include "framework/visual_prototyping/VisualActionAbstractTrigger.h"
#include "platform/core/Routine.h"
#include "platform/input/Key.h"

namespace D_Framework::VisualPrototyping {

/// Fires on a key press.
class VisualActionButtonTrigger : public VisualActionAbstractTrigger {
 public:
  VisualActionButtonTrigger() = default;
  /// Stops its watch if it is still watching in the running engine.
  ~VisualActionButtonTrigger() override;

  /// Authored: the key that fires the trigger.
  engine::Key triggerButtonCode = engine::Key::None;
  /// The conditional routine that watches the key.
  engine::RoutineHandle trackRoutine;

  std::string_view TypeName() const override { return "VisualActionButtonTrigger"; }
  void StartTracking() override;
  /// Stops the watch unless the routine host is already destroyed.
  void Dispose() override;
  /// Ignores the data.
  void UpdateData(const VisualActionTriggerData& data) override;

 private:
  /// Whether the key went down this frame and the trigger has not fired for it yet. The pass
  /// after a firing looks again at the end of the same frame, while the key still reads as
  /// gone down: without this, one press would fire twice.
  bool KeyWentDownUnanswered() const;

  int64_t answeredFrame_ = -1;
};

}  // namespace D_Framework::VisualPrototyping
