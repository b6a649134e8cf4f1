#pragma once
// The factory contract: makes a product for a value of an enumeration. The value travels with
// its enumeration's type, so a factory can refuse a value of another enumeration.

#include <cstdint>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

namespace D_Framework {

/// A value of some enumeration, with the enumeration's type.
struct EnumValue {
  /// The enumeration the value belongs to.
  std::type_index enumType = typeid(void);
  /// The value as a number.
  int64_t number = 0;

  template <class E>
  requires std::is_enum_v<E> EnumValue(E value)
      : enumType(typeid(E)), number(static_cast<int64_t>(value)) {}  // NOLINT: a conversion on purpose
};

/// Makes a T for an element type, a value of the enumeration the factory works with.
template <class T>
class IFactory {
 public:
  virtual ~IFactory() = default;
  /// A new product for `elementType`.
  virtual T GetElement(EnumValue elementType) const = 0;
};

}  // namespace D_Framework
