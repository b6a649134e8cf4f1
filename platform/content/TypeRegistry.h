#pragma once
// The registry of every type content can name: component and asset types with their authored
// fields, designer buttons and wired-event operations; plain records nested in fields; and
// enumerations by name. The loader, the validator, `--call` and the inspector all read it.
//
// Each module registers its types once, from a function its users call:
//
//   void RegisterLevelTypes(engine::TypeRegistry& types) {
//     types.AddComponentType<Level>()
//         .Field("scoreRequirement", &Level::scoreRequirement)
//         .Field("cameraTargetTransform", &Level::cameraTargetTransform)
//         .Button("TryWin", &Level::TryWin);
//   }
//
// Fields and operations are taken by member pointer (also members of a base class); a
// registration function that names private members is made a friend of the class. Nothing
// registers itself statically: static libraries would drop such registrations.
//
// While a registry is alive it remaps the registered handle fields of instantiated copies (the
// newest live registry does, when several are alive). The registry makes one default instance
// of each component and asset type to answer "is this a T?"; their constructors must not need a
// running engine.

#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/content/ContentReview.h"
#include "platform/content/ValueType.h"
#include "platform/content/WiredEvent.h"
#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/Log.h"

namespace engine {

/// What a registered type is.
enum class TypeCategory : uint8_t { Component, Asset, Record };

/// Options of a registered field.
enum class FieldFlag : uint8_t {
  None,
  /// A reference (or list of references) that content must set: left out or null is an error.
  Required,
};
inline constexpr FieldFlag kRequired = FieldFlag::Required;

/// One authored field of a registered type.
struct FieldInfo {
  /// The field's name, as content writes it (the member's name in code).
  std::string name;
  /// How its value is written and read.
  const ValueType* type = nullptr;
  /// Whether content must set it (references only).
  bool required = false;
  /// The field's address inside an instance of its owner type.
  std::function<void*(void* owner)> address;
};

/// A designer button: an operation without argument that a designer runs on a live component.
struct DesignerButton {
  /// The operation's name.
  std::string name;
  /// The registered name of the component type that has it.
  std::string componentType;
  /// Whether `candidate` is a component this button can run on.
  bool (*accepts)(const Component& candidate) = nullptr;
  /// Runs the button on `target` (which `accepts`).
  std::function<void(Component& target)> run;
};

/// A registered enumeration: names and their values.
struct EnumInfo {
  /// The enumeration's name, for messages.
  std::string name;
  /// The C++ enumeration.
  std::type_index cppType = typeid(void);
  /// Each name content may write, with the value it stands for, in registration order.
  std::vector<std::pair<std::string, int64_t>> entries;
  /// The entry named `name`, or nullptr.
  const std::pair<std::string, int64_t>* Find(std::string_view entryName) const;
};

/// Everything registered about one component, asset or record type.
class TypeInfo {
 public:
  TypeInfo(std::string typeName, TypeCategory typeCategory, std::type_index type)
      : name(std::move(typeName)), category(typeCategory), cppType(type) {}

  /// The name content writes in "type" (records: the name messages use).
  std::string name;
  /// Component, asset or record.
  TypeCategory category;
  /// The C++ type.
  std::type_index cppType;
  /// The authored fields, in registration order.
  std::vector<FieldInfo> fields;
  /// Components: the designer buttons, in registration order.
  std::vector<std::shared_ptr<const DesignerButton>> buttons;
  /// Components: the operations wired events may call, in registration order.
  std::vector<std::shared_ptr<const WiredOperation>> operations;

  /// Components: makes a new component with its construction defaults.
  std::function<std::unique_ptr<Component>()> makeComponent;
  /// Assets: makes a new asset with its construction defaults.
  std::function<std::shared_ptr<Asset>()> makeAsset;
  /// The address of the registered type inside a component or asset of exactly this type.
  void* (*componentData)(Component& component) = nullptr;
  void* (*assetData)(Asset& asset) = nullptr;

  /// The field named `fieldName`, or nullptr.
  const FieldInfo* FindField(std::string_view fieldName) const;
  /// The designer button named `buttonName`, or nullptr.
  std::shared_ptr<const DesignerButton> FindButton(std::string_view buttonName) const;
  /// The wired-event operation named `operationName`, or nullptr.
  std::shared_ptr<const WiredOperation> FindOperation(std::string_view operationName) const;

  /// A default-made instance used to answer "is this type a T?" (components and assets).
  const Component* ComponentPrototype() const;
  const Asset* AssetPrototype() const;

 private:
  mutable std::unique_ptr<Component> componentPrototype_;
  mutable std::shared_ptr<Asset> assetPrototype_;
};

class TypeRegistry;

namespace content_detail {

template <class F>
struct Method;
template <class R, class B, class... A>
struct Method<R (B::*)(A...)> {
  using Owner = B;
  using Arguments = std::tuple<A...>;
  static constexpr size_t arity = sizeof...(A);
};
template <class R, class B, class... A>
struct Method<R (B::*)(A...) const> : Method<R (B::*)(A...)> {};
template <class R, class B, class... A>
struct Method<R (B::*)(A...) noexcept> : Method<R (B::*)(A...)> {};
template <class R, class B, class... A>
struct Method<R (B::*)(A...) const noexcept> : Method<R (B::*)(A...)> {};

template <class>
inline constexpr bool kUnsupported = false;

/// The asset class an asset parameter (shared_ptr<A>, A*, A&) refers to, or void.
template <class P>
struct AssetParameter {
  using D = std::remove_cvref_t<P>;
  static auto Pick() {
    if constexpr (IsSharedPtr<D>::value)
      return std::type_identity<std::remove_cv_t<typename IsSharedPtr<D>::Target>>{};
    else if constexpr (std::is_pointer_v<D>)
      return std::type_identity<std::remove_cv_t<std::remove_pointer_t<D>>>{};
    else
      return std::type_identity<D>{};
  }
  using Class = typename decltype(Pick())::type;
  static constexpr bool value = std::is_base_of_v<Asset, Class>;
  static constexpr bool byReference = value && std::is_reference_v<P> && !IsSharedPtr<D>::value;
};

template <class P>
constexpr WiredArgumentKind ParameterKind() {
  using D = std::remove_cvref_t<P>;
  if constexpr (std::is_same_v<D, float>)
    return WiredArgumentKind::Float;
  else if constexpr (std::is_same_v<D, int32_t>)
    return WiredArgumentKind::Int;
  else if constexpr (std::is_same_v<D, bool>)
    return WiredArgumentKind::Bool;
  else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>)
    return WiredArgumentKind::String;
  else if constexpr (AssetParameter<P>::value)
    return WiredArgumentKind::Asset;
  else
    static_assert(kUnsupported<P>,
                  "a wired operation takes nothing, a float, an int32_t, a bool, a string or an asset");
}

/// The argument as the parameter type P takes it (asset references are handled by the caller).
template <class P>
decltype(auto) ArgumentAs(const WiredArgument& argument) {
  using D = std::remove_cvref_t<P>;
  if constexpr (std::is_same_v<D, float>)
    return argument.number;
  else if constexpr (std::is_same_v<D, int32_t>)
    return argument.integer;
  else if constexpr (std::is_same_v<D, bool>)
    return argument.flag;
  else if constexpr (std::is_same_v<D, std::string>)
    return static_cast<const std::string&>(argument.text);
  else if constexpr (std::is_same_v<D, std::string_view>)
    return std::string_view(argument.text);
  else if constexpr (IsSharedPtr<D>::value)
    return std::dynamic_pointer_cast<typename AssetParameter<P>::Class>(argument.asset);
  else
    return dynamic_cast<typename AssetParameter<P>::Class*>(argument.asset.get());
}

/// Checks a registration problem once the whole registry is known; see TypeRegistry::Problems.
void NoteProblem(TypeRegistry& registry, std::string problem);
void AddField(TypeRegistry& registry, TypeInfo& info, std::string_view name, const ValueType& type, FieldFlag flag,
              std::function<void*(void*)> address);
void AddButton(TypeRegistry& registry, TypeInfo& info, std::shared_ptr<DesignerButton> button);
void AddOperation(TypeRegistry& registry, TypeInfo& info, std::shared_ptr<WiredOperation> operation);

}  // namespace content_detail

/// Registers the fields of a type T; the builders below add what their category allows.
template <class Derived, class T>
class FieldBuilder {
 public:
  FieldBuilder(TypeRegistry& registry, TypeInfo& info) : registry_(registry), info_(info) {}

  /// Registers the data member `member` (of T or a base of T) under `name`.
  template <class M, class B>
  requires(std::is_base_of_v<B, T> && !std::is_function_v<M>) Derived& Field(std::string_view name, M B::*member,
                                                                             FieldFlag flag = FieldFlag::None) {
    M T::*own = member;
    content_detail::AddField(registry_, info_, name, ValueTypeOf<M>(), flag,
                             [own](void* owner) -> void* { return &(static_cast<T*>(owner)->*own); });
    return static_cast<Derived&>(*this);
  }

  /// The registered type.
  const TypeInfo& Info() const { return info_; }

 protected:
  TypeRegistry& registry_;
  TypeInfo& info_;
};

/// Registers a component type: fields, designer buttons, wired-event operations.
template <class C>
class ComponentTypeBuilder : public FieldBuilder<ComponentTypeBuilder<C>, C> {
 public:
  using FieldBuilder<ComponentTypeBuilder<C>, C>::FieldBuilder;

  /// Registers the member function `method` (no argument, any result) as a designer button.
  template <class F>
  ComponentTypeBuilder& Button(std::string_view name, F method) {
    using Traits = content_detail::Method<F>;
    static_assert(Traits::arity == 0, "a designer button takes no argument");
    static_assert(std::is_base_of_v<typename Traits::Owner, C>, "the button must be a member of the component");
    auto button = std::make_shared<DesignerButton>();
    button->name = std::string(name);
    button->componentType = this->info_.name;
    button->accepts = [](const Component& c) { return dynamic_cast<const C*>(&c) != nullptr; };
    button->run = [method](Component& target) {
      if (C* self = dynamic_cast<C*>(&target)) (self->*method)();
    };
    content_detail::AddButton(this->registry_, this->info_, std::move(button));
    return *this;
  }

  /// Registers the member function `method` (no argument, or one float, int32_t, bool, string
  /// or asset) as an operation wired events may call.
  template <class F>
  ComponentTypeBuilder& Operation(std::string_view name, F method) {
    using Traits = content_detail::Method<F>;
    static_assert(Traits::arity <= 1, "a wired operation takes at most one argument");
    static_assert(std::is_base_of_v<typename Traits::Owner, C>, "the operation must be a member of the component");
    auto operation = std::make_shared<WiredOperation>();
    operation->name = std::string(name);
    operation->componentType = this->info_.name;
    operation->accepts = [](const Component& c) { return dynamic_cast<const C*>(&c) != nullptr; };
    if constexpr (Traits::arity == 0) {
      operation->invoke = [method](Component& target, const WiredArgument&) {
        if (C* self = dynamic_cast<C*>(&target)) (self->*method)();
      };
    } else {
      using P = std::tuple_element_t<0, typename Traits::Arguments>;
      operation->argument = content_detail::ParameterKind<P>();
      if constexpr (content_detail::AssetParameter<P>::value) {
        using A = typename content_detail::AssetParameter<P>::Class;
        operation->acceptsAsset = [](const Asset& a) { return content_detail::IsA<A>(a); };
        operation->assetTypeName = content_detail::DisplayName<A>();
      }
      std::string label = this->info_.name + "." + operation->name;
      operation->invoke = [method, label](Component& target, const WiredArgument& argument) {
        C* self = dynamic_cast<C*>(&target);
        if (!self) return;
        if constexpr (content_detail::AssetParameter<P>::byReference) {
          auto* asset = content_detail::ArgumentAs<P>(argument);
          if (!asset) {
            Log::Error("Wired call " + label + ": the call has no asset argument");
            return;
          }
          (self->*method)(*asset);
        } else {
          (self->*method)(content_detail::ArgumentAs<P>(argument));
        }
      };
    }
    content_detail::AddOperation(this->registry_, this->info_, std::move(operation));
    return *this;
  }
};

/// Registers a data asset type: fields.
template <class A>
class AssetTypeBuilder : public FieldBuilder<AssetTypeBuilder<A>, A> {
 public:
  using FieldBuilder<AssetTypeBuilder<A>, A>::FieldBuilder;
};

/// Registers a plain record type nested in fields: fields.
template <class R>
class RecordTypeBuilder : public FieldBuilder<RecordTypeBuilder<R>, R> {
 public:
  using FieldBuilder<RecordTypeBuilder<R>, R>::FieldBuilder;
};

class TypeRegistry {
 public:
  TypeRegistry();
  ~TypeRegistry();
  TypeRegistry(const TypeRegistry&) = delete;
  TypeRegistry& operator=(const TypeRegistry&) = delete;

  /// Registers component type C (declared with ENGINE_COMPONENT) under its type name.
  template <class C>
  ComponentTypeBuilder<C> AddComponentType() {
    static_assert(std::is_base_of_v<Component, C> && !std::is_abstract_v<C>, "a concrete component type");
    TypeInfo& info = AddType(std::string(C::StaticTypeName()), TypeCategory::Component, typeid(C));
    info.makeComponent = [] { return std::unique_ptr<Component>(std::make_unique<C>()); };
    info.componentData = [](Component& c) -> void* { return static_cast<C*>(&c); };
    return ComponentTypeBuilder<C>(*this, info);
  }

  /// Registers data asset type A under `name` (the name its TypeName() gives).
  template <class A>
  AssetTypeBuilder<A> AddAssetType(std::string_view name) {
    static_assert(std::is_base_of_v<Asset, A> && !std::is_abstract_v<A>, "a concrete asset type");
    TypeInfo& info = AddType(std::string(name), TypeCategory::Asset, typeid(A));
    info.makeAsset = [] { return std::shared_ptr<Asset>(std::make_shared<A>()); };
    info.assetData = [](Asset& a) -> void* { return static_cast<A*>(&a); };
    return AssetTypeBuilder<A>(*this, info);
  }

  /// Registers plain record type R; `name` appears in messages only (content never names it).
  template <class R>
  RecordTypeBuilder<R> AddRecordType(std::string_view name) {
    TypeInfo& info = AddType(std::string(name), TypeCategory::Record, typeid(R));
    return RecordTypeBuilder<R>(*this, info);
  }

  /// Registers enumeration E: the names content writes and the values they stand for.
  template <class E>
  void AddEnumType(std::string_view name, std::initializer_list<std::pair<std::string_view, E>> entries) {
    AddEnumType<E>(name, std::span<const std::pair<std::string_view, E>>(entries.begin(), entries.size()));
  }
  /// The same, for entries made by code (every key of the keyboard).
  template <class E>
  void AddEnumType(std::string_view name, std::span<const std::pair<std::string_view, E>> entries) {
    static_assert(std::is_enum_v<E>);
    EnumInfo info;
    info.name = std::string(name);
    info.cppType = typeid(E);
    for (const auto& [entryName, value] : entries)
      info.entries.emplace_back(std::string(entryName), static_cast<int64_t>(value));
    AddEnum(std::move(info));
  }

  /// The component or asset type content calls `name`, or nullptr.
  const TypeInfo* FindType(std::string_view name) const;
  /// The registered type (of any category) of C++ type `type`, or nullptr.
  const TypeInfo* FindType(std::type_index type) const;
  /// The registered enumeration of C++ type `type`, or nullptr.
  const EnumInfo* FindEnum(std::type_index type) const;
  /// The names of the registered types of `category`, sorted.
  std::vector<std::string> TypeNames(TypeCategory category) const;
  /// The registered types of `category`, sorted by name.
  std::vector<const TypeInfo*> Types(TypeCategory category) const;
  /// The registered enumerations, sorted by name.
  std::vector<const EnumInfo*> Enums() const;

  /// Adds a playability check (see ContentReview.h), run in the order added; `name` says what
  /// it checks.
  void AddContentCheck(std::string name, ContentCheck check) { checks_.push_back({std::move(name), check}); }
  /// The playability checks, in the order added.
  const std::vector<NamedContentCheck>& ContentChecks() const { return checks_; }

  /// Mistakes in the registrations (a type or field registered twice, a field named like a
  /// reserved key, a record or enumeration used by a field but not registered, ...). Content is
  /// not loaded while there are any; each text names the type and field.
  std::vector<std::string> Problems() const;

  /// The registry that remaps the handle fields of instantiated copies: the newest live one.
  static const TypeRegistry* Remapping();

 private:
  friend void content_detail::NoteProblem(TypeRegistry&, std::string);
  friend void content_detail::AddField(TypeRegistry&, TypeInfo&, std::string_view, const ValueType&, FieldFlag,
                                       std::function<void*(void*)>);
  friend void content_detail::AddButton(TypeRegistry&, TypeInfo&, std::shared_ptr<DesignerButton>);
  friend void content_detail::AddOperation(TypeRegistry&, TypeInfo&, std::shared_ptr<WiredOperation>);

  TypeInfo& AddType(std::string name, TypeCategory category, std::type_index type);
  void AddEnum(EnumInfo info);
  void CheckValueType(const TypeInfo& owner, const FieldInfo& field, const ValueType& type,
                      std::vector<std::string>& problems) const;

  std::vector<std::unique_ptr<TypeInfo>> types_;
  std::unordered_map<std::string, TypeInfo*> byName_;
  std::unordered_map<std::type_index, TypeInfo*> byType_;
  std::unordered_map<std::type_index, EnumInfo> enums_;
  std::vector<std::string> problems_;
  std::vector<NamedContentCheck> checks_;
};

/// Points every registered handle inside the value at `value` (of type `type`) into a copy.
void RemapRegisteredValue(const TypeRegistry& registry, const ValueType& type, void* value, const CloneMap& map);

}  // namespace engine
