#pragma once
// What a component offers to receive a designer's argument list, typically from a wired action
// (the operation takes the VisualActionArgs asset as its argument).

#include <memory>

#include "framework/visual_prototyping/VisualActionArgs.h"

namespace D_Framework::VisualPrototyping {

/// Receives a VisualActionArgs asset.
class IArgsInjectable {
 public:
  virtual ~IArgsInjectable() = default;
  /// Takes the arguments; reads them with GetArgumentValueAs, whose errors it may pass on.
  virtual void InjectArgs(std::shared_ptr<VisualActionArgs> args) = 0;
};

}  // namespace D_Framework::VisualPrototyping
