#pragma once
// Takes part in a prototyper's steps: at each step the prototyper executes the subscriber's
// block of the same number. It subscribes to the first active prototyper of the scene when it
// is created.

#include <cstdint>
#include <vector>

#include "framework/visual_prototyping/VisualActionBlock.h"
#include "platform/core/Component.h"

namespace D_Framework::VisualPrototyping {

/// An object's own blocks, by step number.
class VisualPrototyperSubscriber : public engine::Component {
  ENGINE_COMPONENT(VisualPrototyperSubscriber)

  /// Authored: the blocks, by step number.
  std::vector<VisualActionBlock> visualActions;

  /// Executes block `index`, if there is one.
  void ExecuteSubscriberActionBlock(int32_t index);
  /// Block `index`'s MaxBlockDelay, or 0 without such a block.
  float GetMaxBlockDelay(int32_t index) const;

 protected:
  /// Names its blocks' places and subscribes to the first active prototyper, if there is one.
  void OnCreate() override;
};

}  // namespace D_Framework::VisualPrototyping
