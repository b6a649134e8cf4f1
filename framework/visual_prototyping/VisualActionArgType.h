#pragma once
// The seven argument types and the argument class each is linked to. The links are fixed when
// the program is built, so a constant table holds them.

#include <cstdint>
#include <memory>
#include <string_view>
#include <typeinfo>

#include "platform/core/Asset.h"

namespace D_Framework::VisualPrototyping {

/// The type of a visual action argument.
enum class VisualActionArgType : int32_t {
  Int = 0,
  Float = 1,
  Bool = 2,
  String = 3,
  Vector3 = 4,
  Vector2 = 5,
  Color = 6,
};

/// The argument class an argument type is linked to.
struct LinkedVisualActionArgumentTypeAttribute {
  /// The linked class.
  const std::type_info& linkedArgumentType;
  /// Its name, as content writes it.
  std::string_view name;
  /// Makes a new, empty asset of the linked class.
  std::shared_ptr<engine::Asset> (*create)();
};

/// Lookups on argument types.
struct VisualActionExtensions {
  /// The class linked to `visualActionArgType`; nullptr for a number outside the enumeration.
  static const LinkedVisualActionArgumentTypeAttribute* GetLinkedArgumentType(VisualActionArgType visualActionArgType);
};

}  // namespace D_Framework::VisualPrototyping
