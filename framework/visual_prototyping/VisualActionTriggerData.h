#pragma once
// What a prototyper tells its trigger after each step.

namespace D_Framework::VisualPrototyping {

/// The argument of VisualActionAbstractTrigger::UpdateData; triggers read the kind they need.
struct VisualActionTriggerData {
  virtual ~VisualActionTriggerData() = default;
};

/// For the timer trigger: the longest action delay of the step just played.
struct VisualActionTimerTriggerData : VisualActionTriggerData {
  explicit VisualActionTimerTriggerData(float _blockDelay) : blockDelay(_blockDelay) {}
  /// Seconds added to the timer's next wait.
  float blockDelay;
};

}  // namespace D_Framework::VisualPrototyping
