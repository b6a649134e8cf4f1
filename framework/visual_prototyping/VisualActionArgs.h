#pragma once
// A list of typed argument assets that a designer hands to an IArgsInjectable component, which
// reads the values by index and type.
//
//   std::string label = args.GetArgumentValueAs<std::string>(0);
//   int32_t count = args.GetArgumentValueAs<int32_t>(1);   // a text there: VisualActionArgCastError

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "framework/visual_prototyping/VisualActionArgErrors.h"
#include "framework/visual_prototyping/VisualActionArgument.h"
#include "platform/core/Asset.h"

namespace D_Framework::VisualPrototyping {

/// A data asset listing argument assets.
class VisualActionArgs : public engine::Asset {
 public:
  /// Authored: the arguments, by index.
  std::vector<std::shared_ptr<VisualActionArgument>> args;

  std::string_view TypeName() const override { return "VisualActionArgs"; }

  /// The value of argument `index` as a T (int32_t, float, bool, std::string, Vector3, Vector2
  /// or Color). An index outside the list raises VisualActionArgIndexError; an argument of
  /// another type raises VisualActionArgCastError. Both say what was asked and what was there.
  template <class T>
  T GetArgumentValueAs(int32_t index) const {
    static_assert(std::is_same_v<T, int32_t> || std::is_same_v<T, float> || std::is_same_v<T, bool> ||
                      std::is_same_v<T, std::string> || std::is_same_v<T, engine::Vector3> ||
                      std::is_same_v<T, engine::Vector2> || std::is_same_v<T, engine::Color>,
                  "an argument is read as int32_t, float, bool, std::string, Vector3, Vector2 or Color");
    VisualActionArgumentValue value = ValueAt(index, TypeNameOf<T>());
    if (T* typed = std::get_if<T>(&value)) return std::move(*typed);
    throw CastError(index, TypeNameOf<T>(), value);
  }

 private:
  template <class T>
  static std::string_view TypeNameOf() {
    return ArgumentValueTypeName(VisualActionArgumentValue(std::in_place_type<T>));
  }
  /// The value at `index`; raises the errors for a missing index or an empty entry.
  VisualActionArgumentValue ValueAt(int32_t index, std::string_view asked) const;
  VisualActionArgCastError CastError(int32_t index, std::string_view asked,
                                     const VisualActionArgumentValue& held) const;
};

}  // namespace D_Framework::VisualPrototyping
