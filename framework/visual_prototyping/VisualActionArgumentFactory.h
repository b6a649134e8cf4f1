#pragma once
// Makes an empty argument asset of a given argument type.

#include <memory>

#include "framework/core/IFactory.h"
#include "framework/visual_prototyping/VisualActionArgErrors.h"
#include "framework/visual_prototyping/VisualActionArgType.h"
#include "framework/visual_prototyping/VisualActionArgument.h"

namespace D_Framework::VisualPrototyping {

/// Makes argument assets by argument type.
class VisualActionArgumentFactory : public IFactory<std::shared_ptr<VisualActionArgument>> {
 public:
  /// A new argument of the class linked to `visualArgumentType` with its value at zero (the
  /// empty text), or nullptr when no class is linked. A value of another enumeration raises
  /// VisualActionArgCastError.
  std::shared_ptr<VisualActionArgument> GetElement(EnumValue visualArgumentType) const override;
};

}  // namespace D_Framework::VisualPrototyping
