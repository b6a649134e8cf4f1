/*
 * Writes the registry out as text: a block for each component, asset and record type, then a line
 * for each enumeration. A block walks the type's fields, words the kind of each value and, where a
 * default-made instance exists, reads the default from it. Values are reached through untyped
 * pointers, so the casts rely on a field's registered kind matching its C++ member. The helpers
 * append to one string passed down from DescribeRegisteredTypes.
 */
#include "platform/content/TypeReference.h"

#include "platform/content/TypeRegistry.h"
#include "platform/core/Format.h"

namespace engine {

namespace {

// A field can use an enumeration that was never registered, which the registry lists among its
// problems; "?" lets the description go on.
std::string EnumName(const TypeRegistry& registry, const ValueType& type) {
  const EnumInfo* info = registry.FindEnum(type.cppType);
  return info ? info->name : "?";
}

std::string RecordName(const TypeRegistry& registry, const ValueType& type) {
  const TypeInfo* info = registry.FindType(type.cppType);
  return info ? info->name : "?";
}

}  // namespace

std::string DescribeValueKind(const TypeRegistry& registry, const ValueType& type) {
  switch (type.kind) {
    case ValueKind::Bool:
      return "true/false";
    case ValueKind::Int:
      return "whole number";
    case ValueKind::Float:
      return "number";
    case ValueKind::String:
      return "text";
    case ValueKind::Enum:
      return "choice " + EnumName(registry, type);
    case ValueKind::Vector2:
      return "2D vector";
    case ValueKind::Vector3:
      return "3D vector";
    case ValueKind::Color:
      return "colour";
    case ValueKind::Curve:
      return "curve";
    case ValueKind::List:
      // Recurses into the element type, so a list of whole numbers reads "list of whole number"
      // and a list of records names the record.
      return "list of " + DescribeValueKind(registry, *type.element);
    case ValueKind::Record:
      return "record " + RecordName(registry, type);
    case ValueKind::ObjectRef:
      return "object reference";
    case ValueKind::TransformRef:
      return "object reference (its transform)";
    case ValueKind::ComponentRef:
      return type.targetName + " component reference";
    case ValueKind::AssetRef:
      return type.targetName + " asset reference";
    case ValueKind::WiredEvent:
      return "wired event";
  }
  // The switch has no default, so a compiler can warn about a kind added without a case. A value
  // outside the listed kinds ends up here.
  return "?";
}

namespace {

/// The value at `value` as content would write it; lists, records and curves in short.
std::string ValueText(const TypeRegistry& registry, const ValueType& type, const void* value) {
  // An empty result means there is nothing to show, and callers then leave out the whole "= value"
  // part. An empty string member still shows, as a pair of quotes.
  switch (type.kind) {
    case ValueKind::Bool:
      return *static_cast<const bool*>(value) ? "true" : "false";
    case ValueKind::Int:
      return Format("{0}", *static_cast<const int32_t*>(value));
    case ValueKind::Float:
      return Format("{0}", *static_cast<const float*>(value));
    case ValueKind::String:
      return "\"" + *static_cast<const std::string*>(value) + "\"";
    case ValueKind::Enum: {
      const EnumInfo* info = registry.FindEnum(type.cppType);
      // Read through the type's own function because the enumeration's C++ type is not known here;
      // the result is an int64_t like the registered entries.
      const int64_t number = type.getEnum(value);
      if (info)
        for (const auto& [name, entry] : info->entries)
          if (entry == number) return "\"" + name + "\"";
      return Format("{0}", number);
    }
    case ValueKind::Vector2: {
      const auto& v = *static_cast<const Vector2*>(value);
      return Format("[{0}, {1}]", v.x, v.y);
    }
    case ValueKind::Vector3: {
      const auto& v = *static_cast<const Vector3*>(value);
      return Format("[{0}, {1}, {2}]", v.x, v.y, v.z);
    }
    case ValueKind::Color: {
      const auto& c = *static_cast<const Color*>(value);
      return Format("[{0}, {1}, {2}, {3}]", c.r, c.g, c.b, c.a);
    }
    case ValueKind::Curve: {
      const size_t keys = static_cast<const AnimationCurve*>(value)->Keys().size();
      return keys == 0 ? "[]" : Format("[{0} keys]", keys);
    }
    case ValueKind::List: {
      const size_t size = type.listSize(value);
      return size == 0 ? "[]" : Format("[{0} entries]", size);
    }
    case ValueKind::Record: {
      const TypeInfo* record = registry.FindType(type.cppType);
      if (!record) return "";
      std::string text;
      // `value` is the record's own address, which its fields take as their owner, so nested
      // records work by recursion. The const_cast is needed because `address` takes a mutable
      // pointer; nothing is written through it.
      for (const FieldInfo& field : record->fields) {
        const std::string fieldValue = ValueText(registry, *field.type, field.address(const_cast<void*>(value)));
        // Fields with empty text are skipped: a record with a true flag "loop" and a reference
        // gives {"loop": true}, and one holding references alone gives {}.
        if (!fieldValue.empty()) text += (text.empty() ? "" : ", ") + ("\"" + field.name + "\": " + fieldValue);
      }
      return "{" + text + "}";
    }
    case ValueKind::ObjectRef:  // references start empty
    case ValueKind::TransformRef:
    case ValueKind::ComponentRef:
    case ValueKind::AssetRef:
    case ValueKind::WiredEvent:
      return "";
  }
  return "";
}

// The result goes between the parentheses after the operation's name, so an operation without
// argument shows as "Name()".
std::string ArgumentText(const WiredOperation& operation) {
  switch (operation.argument) {
    case WiredArgumentKind::None:
      return "";
    case WiredArgumentKind::Float:
      return "number";
    case WiredArgumentKind::Int:
      return "whole number";
    case WiredArgumentKind::Bool:
      return "true/false";
    case WiredArgumentKind::String:
      return "text";
    case WiredArgumentKind::Asset:
      return operation.assetTypeName + " asset reference";
  }
  return "?";
}

void DescribeFields(const TypeRegistry& registry, const TypeInfo& info, void* instance, std::string& out) {
  for (const FieldInfo& field : info.fields) {
    out += "  " + field.name + ": " + DescribeValueKind(registry, *field.type);
    if (field.required) out += ", required";
    // Null for records, which have no default-made instance, so their fields are listed without
    // defaults.
    if (instance) {
      const std::string value = ValueText(registry, *field.type, field.address(instance));
      if (!value.empty()) out += " = " + value;
    }
    out += "\n";
  }
}

void DescribeType(const TypeRegistry& registry, const TypeInfo& info, std::string& out) {
  void* instance = nullptr;
  if (info.category == TypeCategory::Component) {
    out += "component " + info.name + "\n";
    // FieldInfo::address casts its void pointer straight to the registered class, so it must get
    // that class's address. The Component base may lie elsewhere in the object, and componentData
    // makes the conversion. Passing the prototype pointer itself could read the wrong memory.
    if (const Component* prototype = info.ComponentPrototype())
      instance = info.componentData(const_cast<Component&>(*prototype));  // read only
  } else if (info.category == TypeCategory::Asset) {
    out += "asset " + info.name + "\n";
    if (const Asset* prototype = info.AssetPrototype()) instance = info.assetData(const_cast<Asset&>(*prototype));
  } else {
    out += "record " + info.name + "\n";
  }
  DescribeFields(registry, info, instance, out);
  // The component builder alone adds operations and buttons, so both loops write nothing for
  // assets and records.
  for (const auto& operation : info.operations) {
    const std::string argument = ArgumentText(*operation);
    out += "  operation " + operation->name + "(" + argument + ")\n";
  }
  for (const auto& button : info.buttons) out += "  button " + button->name + "\n";
}

}  // namespace

std::string DescribeRegisteredTypes(const TypeRegistry& registry) {
  std::string out;
  // The category order is fixed and the registry sorts within each, so the order of registration
  // calls does not change the order of the blocks.
  for (TypeCategory category : {TypeCategory::Component, TypeCategory::Asset, TypeCategory::Record})
    for (const TypeInfo* info : registry.Types(category)) {
      DescribeType(registry, *info, out);
      out += "\n";
    }
  for (const EnumInfo* info : registry.Enums()) {
    out += "choice " + info->name + ":";
    // The separator carries the opening quote: entries Left and Right of a choice Side give choice
    // Side: "Left", "Right".
    for (size_t i = 0; i < info->entries.size(); ++i) out += (i ? ", \"" : " \"") + info->entries[i].first + "\"";
    out += "\n";
  }
  return out;
}

}  // namespace engine
