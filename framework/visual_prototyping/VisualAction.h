#pragma once
// One step of a designer's script: an editor-wired event and the wait before it when it runs in
// its block's routine.

#include <string>

#include "platform/content/WiredEvent.h"

namespace D_Framework::VisualPrototyping {

/// An authored entry of a VisualActionBlock.
struct VisualAction {
  /// A note for the designer; never read by the system.
  std::string description;
  /// The calls to run; may be empty.
  engine::WiredEvent action;
  /// Seconds waited before this action when it runs in the block's routine.
  float actionDelay = 0;

  /// The wait before this action.
  float ActionDelay() const { return actionDelay; }
  /// Runs the wired calls, if any. Whatever a call throws reaches the caller.
  void InvokeVisualAction() const {
    if (!action.Empty()) action.Invoke();
  }
};

}  // namespace D_Framework::VisualPrototyping
