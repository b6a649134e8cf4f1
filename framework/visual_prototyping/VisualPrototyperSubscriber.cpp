/*
 * Plays an object's blocks in step with a prototyper: creation labels the blocks and joins the
 * prototyper, which then calls in with step numbers to run a block and to ask for its longest
 * delay.
 */
#include "framework/visual_prototyping/VisualPrototyperSubscriber.h"

#include <string>

#include "framework/visual_prototyping/VisualPrototyper.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace D_Framework::VisualPrototyping {

void VisualPrototyperSubscriber::OnCreate() {
  const std::string owner = Object().Path() + " VisualPrototyperSubscriber visualActions[";
  for (size_t i = 0; i < visualActions.size(); ++i) visualActions[i].SetOwner(*this, owner + std::to_string(i) + "]");
  if (VisualPrototyper* prototyper = engine::Engine::Current().ActiveScene().FindFirstActive<VisualPrototyper>())
    prototyper->Subscribe(*this);
}

void VisualPrototyperSubscriber::ExecuteSubscriberActionBlock(int32_t index) {
  if (index >= 0 && static_cast<size_t>(index) < visualActions.size())
    visualActions[static_cast<size_t>(index)].ExecuteActionBlock();
}

float VisualPrototyperSubscriber::GetMaxBlockDelay(int32_t index) const {
  // The 0 leaves the prototyper's maximum unchanged, so a subscriber with 2 blocks adds no wait at
  // step 2.
  if (index < 0 || static_cast<size_t>(index) >= visualActions.size()) return 0;
  return visualActions[static_cast<size_t>(index)].MaxBlockDelay();
}

}  // namespace D_Framework::VisualPrototyping
