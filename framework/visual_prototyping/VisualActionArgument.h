#pragma once
// Typed argument assets: each holds one value of one of seven types and gives it back as a
// tagged value that remembers its type. A VisualActionArgs asset lists them for IArgsInjectable
// components.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "platform/core/Asset.h"
#include "platform/core/Math.h"

namespace D_Framework::VisualPrototyping {

/// An argument's value with its type: the alternatives follow VisualActionArgType's order.
using VisualActionArgumentValue =
    std::variant<int32_t, float, bool, std::string, engine::Vector3, engine::Vector2, engine::Color>;

/// The readable name of the type an argument value holds ("Int", "String", ...).
std::string_view ArgumentValueTypeName(const VisualActionArgumentValue& value);

/// An asset carrying one typed value.
class VisualActionArgument : public engine::Asset {
 public:
  /// The asset's value, tagged with its type.
  virtual VisualActionArgumentValue GetArgumentValue() const = 0;
};

/// An argument holding a whole number.
class VisualActionIntArgument : public VisualActionArgument {
 public:
  /// Authored: the value.
  int32_t intValue{0};
  std::string_view TypeName() const override { return "VisualActionIntArgument"; }
  VisualActionArgumentValue GetArgumentValue() const override { return intValue; }
};

/// An argument holding a number.
class VisualActionFloatArgument : public VisualActionArgument {
 public:
  /// Authored: the value.
  float floatValue{0};
  std::string_view TypeName() const override { return "VisualActionFloatArgument"; }
  VisualActionArgumentValue GetArgumentValue() const override { return floatValue; }
};

/// An argument holding true or false.
class VisualActionBoolArgument : public VisualActionArgument {
 public:
  /// Authored: the value.
  bool boolValue{false};
  std::string_view TypeName() const override { return "VisualActionBoolArgument"; }
  VisualActionArgumentValue GetArgumentValue() const override { return boolValue; }
};

/// An argument holding a text.
class VisualActionStringArgument : public VisualActionArgument {
 public:
  /// Authored: the value.
  std::string stringValue;
  std::string_view TypeName() const override { return "VisualActionStringArgument"; }
  VisualActionArgumentValue GetArgumentValue() const override { return stringValue; }
};

/// An argument holding a 3D vector.
class VisualActionVector3Argument : public VisualActionArgument {
 public:
  /// Authored: the value.
  engine::Vector3 vector3Value{0, 0, 0};
  std::string_view TypeName() const override { return "VisualActionVector3Argument"; }
  VisualActionArgumentValue GetArgumentValue() const override { return vector3Value; }
};

/// An argument holding a 2D vector.
class VisualActionVector2Argument : public VisualActionArgument {
 public:
  /// Authored: the value.
  engine::Vector2 vector2Value{0, 0};
  std::string_view TypeName() const override { return "VisualActionVector2Argument"; }
  VisualActionArgumentValue GetArgumentValue() const override { return vector2Value; }
};

/// An argument holding a colour (r, g, b, a).
class VisualActionColorArgument : public VisualActionArgument {
 public:
  /// Authored: the value.
  engine::Color colorValue{0, 0, 0, 0};
  std::string_view TypeName() const override { return "VisualActionColorArgument"; }
  VisualActionArgumentValue GetArgumentValue() const override { return colorValue; }
};

}  // namespace D_Framework::VisualPrototyping
