#pragma once
// An ordered list of visual actions: executing it runs every action before the first delayed
// one at once, then, in a routine on the framework's host, each further action after its own
// delay, one after another.
//
//   A (0 s), B (0.5 s), C (0 s), D (1 s): A at once, B 0.5 s later, C right after B, D 1 s after C.

#include <cstdint>
#include <string>
#include <vector>

#include "framework/visual_prototyping/VisualAction.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

namespace D_Framework::VisualPrototyping {

/// A designer's list of actions, authored inside the lists of the prototyper and its subscribers.
class VisualActionBlock {
 public:
  /// Where the first delayed action of a block is.
  struct VisualActionBlockDelaySearchData {
    VisualActionBlockDelaySearchData(bool _hasDelay, int32_t _index) : hasDelay(_hasDelay), delayActionIndex(_index) {}
    /// Whether some action has a delay other than exactly 0.
    bool hasDelay;
    /// The index of the first such action, or -1.
    int32_t delayActionIndex;
  };

  /// Authored: the actions, in execution order.
  std::vector<VisualAction> actionBlock;
  /// The action the block's routine handles next; shared by every execution of the block, so
  /// executing it again while its routine waits moves both runs on.
  int32_t currentActionIndex = 0;

  /// Runs the actions before the first delayed one now; from that one on, starts the block's
  /// routine on the routine host. An exception escaping an action is reported with the action's
  /// place and the block goes on with its next action.
  void ExecuteActionBlock();

  /// The largest single action delay, from 0: not the sum of the delays.
  float MaxBlockDelay() const;

  /// Names the component whose list holds this block, and the block's place in it
  /// ("Cube VisualPrototyperSubscriber visualActions[2]"), for error lines. A started routine
  /// ends once that component is destroyed, since the block goes with it.
  void SetOwner(const engine::Component& owner, std::string place);

 private:
  VisualActionBlockDelaySearchData DetermineRoutineUse() const;
  engine::Routine ExecuteActionBlockRoutine();
  /// Runs action `index`, reporting an exception that escapes it instead of passing it on.
  void RaiseAction(size_t index) const;

  engine::Handle<engine::Component> owner_;
  std::string place_;
};

}  // namespace D_Framework::VisualPrototyping
