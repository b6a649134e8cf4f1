#include "framework/visual_prototyping/VisualActionArgument.h"

#include <array>

namespace D_Framework::VisualPrototyping {

std::string_view ArgumentValueTypeName(const VisualActionArgumentValue& value) {
  // In the order of the value's alternatives (and of VisualActionArgType).
  static constexpr std::array<std::string_view, 7> kNames = {"Int",     "Float",   "Bool", "String",
                                                             "Vector3", "Vector2", "Color"};
  return kNames[value.index()];
}

}  // namespace D_Framework::VisualPrototyping
