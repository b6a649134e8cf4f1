#pragma once
// Plays a designer's script step by step: each time its trigger fires, the prototyper executes
// its next action block (block 0 at the first firing, block 1 at the second, ...) and tells
// every subscriber to execute its own block of the same number. The trigger can be exchanged
// while the script runs; the steps go on where they were.

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/visual_prototyping/VisualActionAbstractTrigger.h"
#include "framework/visual_prototyping/VisualActionBlock.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace D_Framework::VisualPrototyping {

class VisualPrototyperSubscriber;

/// The step player of a prototype scene.
class VisualPrototyper : public engine::Component {
  ENGINE_COMPONENT(VisualPrototyper)

  VisualPrototyper() = default;
  /// Copies the authored fields; the copy starts at step 0 without subscribers.
  VisualPrototyper(const VisualPrototyper& other)
      : Component(other), visualActionTrigger(other.visualActionTrigger), actionBlocks(other.actionBlocks) {}

  /// Authored, required: the trigger in force.
  std::shared_ptr<VisualActionAbstractTrigger> visualActionTrigger;
  /// Authored: the prototyper's own steps, by number.
  std::vector<VisualActionBlock> actionBlocks;
  /// Firings so far: the number of the next step.
  int32_t triggerPressCount = 0;
  /// The subscribers, in order of subscription; a destroyed one is skipped.
  std::vector<engine::Handle<VisualPrototyperSubscriber>> subscribers;

  /// Appends `visualPrototyperSubscriber`; one added twice plays its blocks twice per step.
  void Subscribe(VisualPrototyperSubscriber& visualPrototyperSubscriber);
  /// Exchanges the trigger: the old one stops watching, the new one starts, and the next firing
  /// plays the next step. The trigger in force again, or none, is refused with a log line.
  void SwitchTrigger(std::shared_ptr<VisualActionAbstractTrigger> newTrigger);

 protected:
  /// Names its blocks' places for error lines.
  void OnCreate() override;
  /// Subscribes the step to the trigger and starts it watching.
  void OnFirstFrame() override;

 private:
  /// One firing: plays step triggerPressCount and moves on to the next.
  void Tick();
  /// The longest single action delay of step `index` over the prototyper and its subscribers.
  float EvaluateBlockDelay(int32_t index) const;
  /// Tick, bound to this prototyper as the triggers' event takes it.
  VisualActionAbstractTrigger::OnVisualActionTriggeredEventHandler TickCallback();

  bool tracking_ = false;  // the first frame subscribed the step to the trigger
};

}  // namespace D_Framework::VisualPrototyping
