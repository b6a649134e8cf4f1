/*
 * Advances a script by one numbered step per trigger event. The first frame subscribes Tick to the
 * trigger and starts it. From then on a firing plays block n here, then block n of the
 * subscribers, reports the step's longest delay back to the trigger and raises the count.
 * SwitchTrigger moves the subscription to another trigger and leaves the count alone, so steps 0
 * and 1 under the old trigger are followed by step 2 under the new one.
 */
#include "framework/visual_prototyping/VisualPrototyper.h"

#include <algorithm>
#include <string>

#include "framework/visual_prototyping/VisualActionTriggerData.h"
#include "framework/visual_prototyping/VisualPrototyperSubscriber.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace D_Framework::VisualPrototyping {

namespace {

std::string TriggerName(const VisualActionAbstractTrigger* trigger) {
  return trigger ? trigger->Name() : std::string("none");
}

}  // namespace

void VisualPrototyper::OnCreate() {
  const std::string owner = Object().Path() + " VisualPrototyper actionBlocks[";
  for (size_t i = 0; i < actionBlocks.size(); ++i) actionBlocks[i].SetOwner(*this, owner + std::to_string(i) + "]");
}

void VisualPrototyper::OnFirstFrame() {
  if (!visualActionTrigger) {
    engine::Log::Error("VisualPrototyper at " + Object().Path() + " has no trigger: its steps never play");
    return;
  }
  // Subscribing comes before StartTracking, so a firing from within that call would already reach
  // Tick.
  visualActionTrigger->OnVisualActionTriggered.Subscribe(TickCallback());
  tracking_ = true;
  visualActionTrigger->StartTracking();
}

VisualActionAbstractTrigger::OnVisualActionTriggeredEventHandler VisualPrototyper::TickCallback() {
  return VisualActionAbstractTrigger::OnVisualActionTriggeredEventHandler::Bind<&VisualPrototyper::Tick>(*this);
}

void VisualPrototyper::Tick() {
  // One copy of the number serves the whole step, even if an action writes the public count. Past
  // the last own block the step still runs: with 2 blocks and n = 2 nothing plays here, yet
  // subscribers are asked for their block 2.
  const int32_t n = triggerPressCount;
  if (n >= 0 && static_cast<size_t>(n) < actionBlocks.size()) actionBlocks[static_cast<size_t>(n)].ExecuteActionBlock();
  // By index over the list as it stood: a subscriber made by this step's actions joins from the
  // next step on.
  const size_t count = subscribers.size();
  for (size_t i = 0; i < count; ++i)
    if (VisualPrototyperSubscriber* subscriber = subscribers[i].Get()) subscriber->ExecuteSubscriberActionBlock(n);
  // The step's actions may have switched the trigger: the one in force now hears of the step.
  if (visualActionTrigger) visualActionTrigger->UpdateData(VisualActionTimerTriggerData(EvaluateBlockDelay(n)));
  triggerPressCount = n + 1;
}

// Takes the maximum, not the sum: an own block of 0.5 s and subscribers at 2 s and 0 s give 2.
float VisualPrototyper::EvaluateBlockDelay(int32_t index) const {
  float longest = 0;
  if (index >= 0 && static_cast<size_t>(index) < actionBlocks.size())
    longest = actionBlocks[static_cast<size_t>(index)].MaxBlockDelay();
  for (const engine::Handle<VisualPrototyperSubscriber>& handle : subscribers)
    if (const VisualPrototyperSubscriber* subscriber = handle.Get())
      longest = std::max(longest, subscriber->GetMaxBlockDelay(index));
  return longest;
}

void VisualPrototyper::Subscribe(VisualPrototyperSubscriber& visualPrototyperSubscriber) {
  subscribers.emplace_back(visualPrototyperSubscriber);
}

void VisualPrototyper::SwitchTrigger(std::shared_ptr<VisualActionAbstractTrigger> newTrigger) {
  if (!newTrigger) {
    engine::Log::Error("Trigger at " + Object().Path() + " was not switched: no new trigger was given");
    return;
  }
  // Going on with the same trigger would dispose it and start it afresh, which for a timer cuts
  // short the running wait.
  if (newTrigger == visualActionTrigger) {
    engine::Log::Info("Attempted to set the same trigger. That is now allowed. Skipping...\nCurrent Trigger: " +
                      TriggerName(visualActionTrigger.get()) + ", New Trigger: " + TriggerName(newTrigger.get()));
    return;
  }
  engine::Log::Info("Trigger at " + Object().Name() + " was switched from " + TriggerName(visualActionTrigger.get()) +
                    " to " + TriggerName(newTrigger.get()));
  // Keeps the old trigger alive through the unsubscribing and disposal below, even if this was its
  // last owner.
  const std::shared_ptr<VisualActionAbstractTrigger> old = std::move(visualActionTrigger);
  visualActionTrigger = std::move(newTrigger);
  if (!tracking_) return;  // before the first frame, which subscribes to whatever is in force then
  if (old) {
    old->OnVisualActionTriggered.Unsubscribe(TickCallback());
    old->Dispose();
  }
  visualActionTrigger->OnVisualActionTriggered.Subscribe(TickCallback());
  visualActionTrigger->StartTracking();
}

}  // namespace D_Framework::VisualPrototyping
