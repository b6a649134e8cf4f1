#include "framework/visual_prototyping/VisualActionBlock.h"

#include <exception>

#include "framework/core/MB_Utilities.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"

namespace D_Framework::VisualPrototyping {

void VisualActionBlock::ExecuteActionBlock() {
  const VisualActionBlockDelaySearchData delay = DetermineRoutineUse();
  if (!delay.hasDelay) {
    for (size_t i = 0; i < actionBlock.size(); ++i) RaiseAction(i);
    return;
  }
  for (int32_t i = 0; i < delay.delayActionIndex; ++i) RaiseAction(static_cast<size_t>(i));
  currentActionIndex = delay.delayActionIndex;
  MB_Utilities::StartHostCoroutine(ExecuteActionBlockRoutine());
}

float VisualActionBlock::MaxBlockDelay() const {
  float longest = 0;
  for (const VisualAction& entry : actionBlock)
    if (entry.actionDelay > longest) longest = entry.actionDelay;
  return longest;
}

void VisualActionBlock::SetOwner(const engine::Component& owner, std::string place) {
  owner_ = engine::Handle<engine::Component>(owner);
  place_ = std::move(place);
}

VisualActionBlock::VisualActionBlockDelaySearchData VisualActionBlock::DetermineRoutineUse() const {
  for (size_t i = 0; i < actionBlock.size(); ++i)
    if (actionBlock[i].actionDelay != 0) return {true, static_cast<int32_t>(i)};
  return {false, -1};
}

engine::Routine VisualActionBlock::ExecuteActionBlockRoutine() {
  // The owner's handle is kept in the routine's own frame: once the owner is destroyed the block
  // (inside its list) is gone too, and nothing of it may be read any more.
  const engine::Handle<engine::Component> owner = owner_;
  // Each pass handles the action at the shared index: a second execution of the block moves the
  // same index on, so the two runs take turns through the rest of the list.
  while (currentActionIndex >= 0 && static_cast<size_t>(currentActionIndex) < actionBlock.size()) {
    const size_t remembered = static_cast<size_t>(currentActionIndex);
    co_await engine::WaitForSeconds(actionBlock[remembered].actionDelay);
    if (!owner.IsEmpty() && !owner.Get()) co_return;
    RaiseAction(remembered);
    ++currentActionIndex;
  }
}

void VisualActionBlock::RaiseAction(size_t index) const {
  const VisualAction& entry = actionBlock[index];
  try {
    entry.InvokeVisualAction();
  } catch (const std::exception& e) {
    const std::string note = entry.description.empty() ? "" : " (\"" + entry.description + "\")";
    engine::Log::Error(engine::Format("Visual action {0}.actionBlock[{1}]{2} failed: {3}",
                                      place_.empty() ? std::string("of a block") : place_, index, note, e.what()));
  }
}

}  // namespace D_Framework::VisualPrototyping
