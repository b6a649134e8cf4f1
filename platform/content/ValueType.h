#pragma once
// How the content loader sees the C++ type of an authored field: its kind, and the few
// type-erased operations that reading a value, checking a reference and remapping a copy need.
// `ValueTypeOf<T>()` describes any supported T; unsupported field types fail to compile.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/CloneMap.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"
#include "platform/curves/AnimationCurve.h"

namespace engine {

class WiredEvent;

/// What a field holds, as content writes it.
enum class ValueKind : uint8_t {
  Bool,          ///< true / false
  Int,           ///< int32_t, a whole number
  Float,         ///< float, a number
  String,        ///< std::string
  Enum,          ///< a registered enumeration, written by name
  Vector2,       ///< [x, y]
  Vector3,       ///< [x, y, z]
  Color,         ///< [r, g, b], [r, g, b, a] or "#rrggbb[aa]"
  Curve,         ///< AnimationCurve: a list of keys
  List,          ///< std::vector of another kind
  Record,        ///< a registered plain record, written as a JSON object
  ObjectRef,     ///< Handle<SceneObject>
  TransformRef,  ///< Handle<Transform>
  ComponentRef,  ///< Handle<C> for a component class C
  AssetRef,      ///< std::shared_ptr<A> for a data asset class A
  WiredEvent,    ///< engine::WiredEvent
};

/// The description of one C++ value type; one static instance per type.
struct ValueType {
  ValueKind kind = ValueKind::Int;
  /// The C++ type itself (enumerations and records are looked up by it).
  std::type_index cppType = typeid(void);

  /// Enum: stores a registered numeric value.
  void (*setEnum)(void* value, int64_t number) = nullptr;
  /// Enum: reads the numeric value.
  int64_t (*getEnum)(const void* value) = nullptr;

  /// List: the element type and the vector operations.
  const ValueType* element = nullptr;
  size_t (*listSize)(const void* list) = nullptr;
  /// Replaces the contents by `size` default-made elements.
  void (*listReset)(void* list, size_t size) = nullptr;
  void* (*listAt)(void* list, size_t index) = nullptr;

  /// ComponentRef / AssetRef: the class the target must be (registered name or C++ name).
  std::type_index targetType = typeid(void);
  std::string targetName;
  bool (*acceptsComponent)(const Component& candidate) = nullptr;
  void (*setComponent)(void* value, Component* target) = nullptr;
  bool (*acceptsAsset)(const Asset& candidate) = nullptr;
  void (*setAsset)(void* value, const std::shared_ptr<Asset>& target) = nullptr;

  /// Object, transform and component handles: points the handle into a copied tree.
  void (*remapHandle)(void* value, const CloneMap& map) = nullptr;
};

namespace content_detail {

/// The readable name of a C++ type from its mangled name ("Collider" for engine::Collider).
std::string ReadableTypeName(const char* mangledName);

template <class T>
std::string DisplayName() {
  if constexpr (requires { T::StaticTypeName(); })
    return std::string(T::StaticTypeName());
  else
    return ReadableTypeName(typeid(T).name());
}

/// Whether `candidate` is a U (a U that is B itself is always one).
template <class U, class B>
bool IsA(const B& candidate) {
  if constexpr (std::is_same_v<U, B>)
    return true;
  else
    return dynamic_cast<const U*>(&candidate) != nullptr;
}

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
  using Element = T;
};

template <class T>
struct IsHandle : std::false_type {};
template <class T>
struct IsHandle<Handle<T>> : std::true_type {
  using Target = T;
};

template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {
  using Target = T;
};

template <class T>
const ValueType& Describe();

template <class T>
ValueType Make() {
  ValueType t;
  t.cppType = typeid(T);
  if constexpr (std::is_same_v<T, bool>) {
    t.kind = ValueKind::Bool;
  } else if constexpr (std::is_same_v<T, int32_t>) {
    t.kind = ValueKind::Int;
  } else if constexpr (std::is_same_v<T, float>) {
    t.kind = ValueKind::Float;
  } else if constexpr (std::is_same_v<T, std::string>) {
    t.kind = ValueKind::String;
  } else if constexpr (std::is_enum_v<T>) {
    t.kind = ValueKind::Enum;
    t.setEnum = [](void* value, int64_t number) { *static_cast<T*>(value) = static_cast<T>(number); };
    t.getEnum = [](const void* value) { return static_cast<int64_t>(*static_cast<const T*>(value)); };
  } else if constexpr (std::is_same_v<T, Vector2>) {
    t.kind = ValueKind::Vector2;
  } else if constexpr (std::is_same_v<T, Vector3>) {
    t.kind = ValueKind::Vector3;
  } else if constexpr (std::is_same_v<T, Color>) {
    t.kind = ValueKind::Color;
  } else if constexpr (std::is_same_v<T, AnimationCurve>) {
    t.kind = ValueKind::Curve;
  } else if constexpr (std::is_same_v<T, WiredEvent>) {
    t.kind = ValueKind::WiredEvent;
  } else if constexpr (IsVector<T>::value) {
    using E = typename IsVector<T>::Element;
    static_assert(!std::is_same_v<E, bool>, "content lists of bool are not supported (std::vector<bool>)");
    t.kind = ValueKind::List;
    t.element = &Describe<E>();
    t.listSize = [](const void* list) { return static_cast<const T*>(list)->size(); };
    t.listReset = [](void* list, size_t size) {
      static_cast<T*>(list)->clear();
      static_cast<T*>(list)->resize(size);
    };
    t.listAt = [](void* list, size_t i) -> void* { return &(*static_cast<T*>(list))[i]; };
  } else if constexpr (IsHandle<T>::value) {
    using U = typename IsHandle<T>::Target;
    t.remapHandle = [](void* value, const CloneMap& map) { map.Remap(*static_cast<T*>(value)); };
    if constexpr (std::is_same_v<U, SceneObject>) {
      t.kind = ValueKind::ObjectRef;
    } else if constexpr (std::is_same_v<U, Transform>) {
      t.kind = ValueKind::TransformRef;
    } else {
      static_assert(std::is_base_of_v<Component, U>,
                    "a content handle refers to an object, a transform or a component");
      t.kind = ValueKind::ComponentRef;
      t.targetType = typeid(U);
      t.targetName = DisplayName<U>();
      t.acceptsComponent = [](const Component& c) { return IsA<U>(c); };
      t.setComponent = [](void* value, Component* target) { *static_cast<T*>(value) = T(dynamic_cast<U*>(target)); };
    }
  } else if constexpr (IsSharedPtr<T>::value) {
    using U = typename IsSharedPtr<T>::Target;
    static_assert(std::is_base_of_v<Asset, U>, "content shared pointers refer to data assets");
    t.kind = ValueKind::AssetRef;
    t.targetType = typeid(U);
    t.targetName = DisplayName<U>();
    t.acceptsAsset = [](const Asset& a) { return IsA<U>(a); };
    t.setAsset = [](void* value, const std::shared_ptr<Asset>& target) {
      *static_cast<T*>(value) = std::dynamic_pointer_cast<U>(target);
    };
  } else {
    static_assert(std::is_class_v<T> && std::is_default_constructible_v<T> && std::is_copy_constructible_v<T>,
                  "unsupported content field type: use bool, int32_t, float, std::string, an enum, Vector2, "
                  "Vector3, Color, AnimationCurve, WiredEvent, std::vector, Handle, std::shared_ptr of an "
                  "asset or a registered record");
    t.kind = ValueKind::Record;
  }
  return t;
}

template <class T>
const ValueType& Describe() {
  static const ValueType type = Make<T>();
  return type;
}

}  // namespace content_detail

/// The description of the field type T.
template <class T>
const ValueType& ValueTypeOf() {
  return content_detail::Describe<std::remove_cv_t<T>>();
}

}  // namespace engine
