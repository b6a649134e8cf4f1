/*
 * Keeps the table of types that content can name and uses it to fix handles inside copied
 * components. Registration goes through AddType and AddEnum and then the content_detail helpers,
 * which record mistakes as text and carry on, so one run can gather many. Problems() adds the
 * checks that need the whole table and so belongs after the last registration. Apart from that,
 * constructing a registry installs a process-wide remap hook, which looks up the copy's type in
 * the newest live registry and walks its fields through RemapRegisteredValue.
 */
#include "platform/content/TypeRegistry.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

namespace engine {

namespace {

// Live registries, oldest first; the newest remaps copies.
std::vector<const TypeRegistry*>& LiveRegistries() {
  // Built on first call, so a registry constructed during static initialization still finds a
  // usable list.
  static std::vector<const TypeRegistry*> registries;
  return registries;
}

// The lookup uses the copy's dynamic type and needs an exact match: a class derived from a
// registered component, but not registered itself, is left as it is. The exact match is also what
// makes the static_cast inside componentData valid.
void RemapRegisteredFields(Component& copy, const CloneMap& map) {
  const TypeRegistry* registry = TypeRegistry::Remapping();
  if (!registry) return;
  const TypeInfo* info = registry->FindType(std::type_index(typeid(copy)));
  if (!info || info->category != TypeCategory::Component) return;
  void* data = info->componentData(copy);
  for (const FieldInfo& field : info->fields) RemapRegisteredValue(*registry, *field.type, field.address(data), map);
}

// Keys content uses around the fields of a component or asset body.
bool IsReservedKey(std::string_view name) { return name == "type" || name == "enabled"; }

// Lists are judged by their innermost element, so a list of lists of AssetRef counts. A record or
// wired event does not, even if it has handles inside, so such a field cannot be marked required
// without a problem being noted.
bool HoldsReferences(const ValueType& type) {
  switch (type.kind) {
    case ValueKind::ObjectRef:
    case ValueKind::TransformRef:
    case ValueKind::ComponentRef:
    case ValueKind::AssetRef:
      return true;
    case ValueKind::List:
      return HoldsReferences(*type.element);
    default:
      return false;
  }
}

}  // namespace

namespace content_detail {

std::string ReadableTypeName(const char* mangledName) {
  int status = 0;
  // The demangler allocates its result with malloc, hence free below, which also accepts the null
  // left by a failure. In that case the mangled name is used.
  char* demangled = abi::__cxa_demangle(mangledName, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : mangledName;
  std::free(demangled);
  // Drop namespaces outside template arguments: "D_Framework::Storages::StringSeededStorage".
  int depth = 0;
  // Start moves past each "::" seen at depth 0. For "std::vector<game::Item>" it becomes 5, the
  // inner "::" is at depth 1, and the result is "vector<game::Item>". Writing the bound as i + 1 <
  // size keeps an empty name from wrapping around.
  size_t start = 0;
  for (size_t i = 0; i + 1 < name.size(); ++i) {
    if (name[i] == '<') ++depth;
    if (name[i] == '>') --depth;
    if (depth == 0 && name[i] == ':' && name[i + 1] == ':') start = i + 2;
  }
  return name.substr(start);
}

void NoteProblem(TypeRegistry& registry, std::string problem) { registry.problems_.push_back(std::move(problem)); }

// A duplicate is dropped and the first registration stays; the other mistakes are noted but the
// field is still added. The address of the value type is stored, not a copy, so it must outlive
// the registry.
void AddField(TypeRegistry& registry, TypeInfo& info, std::string_view name, const ValueType& type, FieldFlag flag,
              std::function<void*(void*)> address) {
  std::string fieldName(name);
  if (info.FindField(fieldName)) {
    NoteProblem(registry, info.name + ": field \"" + fieldName + "\" registered twice");
    return;
  }
  // Records are exempt because the reserved keys belong to component and asset bodies.
  if (info.category != TypeCategory::Record && IsReservedKey(fieldName))
    NoteProblem(registry, info.name + ": field \"" + fieldName + "\" has the name of a reserved key");
  if (fieldName.empty()) NoteProblem(registry, info.name + ": a field without a name");
  bool required = flag == FieldFlag::Required;
  if (required && !HoldsReferences(type))
    NoteProblem(registry, info.name + ": field \"" + fieldName + "\" is required but holds no reference");
  info.fields.push_back(FieldInfo{std::move(fieldName), &type, required, std::move(address)});
}

// Buttons and operations are checked against separate lists, so one name may serve as both.
void AddButton(TypeRegistry& registry, TypeInfo& info, std::shared_ptr<DesignerButton> button) {
  if (info.FindButton(button->name)) {
    NoteProblem(registry, info.name + ": designer button \"" + button->name + "\" registered twice");
    return;
  }
  info.buttons.push_back(std::move(button));
}

void AddOperation(TypeRegistry& registry, TypeInfo& info, std::shared_ptr<WiredOperation> operation) {
  if (info.FindOperation(operation->name)) {
    NoteProblem(registry, info.name + ": operation \"" + operation->name + "\" registered twice");
    return;
  }
  info.operations.push_back(std::move(operation));
}

}  // namespace content_detail

const std::pair<std::string, int64_t>* EnumInfo::Find(std::string_view entryName) const {
  for (const auto& entry : entries)
    if (entry.first == entryName) return &entry;
  return nullptr;
}

const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
  for (const FieldInfo& field : fields)
    if (field.name == fieldName) return &field;
  return nullptr;
}

std::shared_ptr<const DesignerButton> TypeInfo::FindButton(std::string_view buttonName) const {
  for (const auto& button : buttons)
    if (button->name == buttonName) return button;
  return nullptr;
}

std::shared_ptr<const WiredOperation> TypeInfo::FindOperation(std::string_view operationName) const {
  for (const auto& operation : operations)
    if (operation->name == operationName) return operation;
  return nullptr;
}

// Made on first request and kept, so later calls return the same instance, owned by this object.
// Types without a component factory give null.
const Component* TypeInfo::ComponentPrototype() const {
  if (!componentPrototype_ && makeComponent) componentPrototype_ = makeComponent();
  return componentPrototype_.get();
}

const Asset* TypeInfo::AssetPrototype() const {
  if (!assetPrototype_ && makeAsset) assetPrototype_ = makeAsset();
  return assetPrototype_.get();
}

TypeRegistry::TypeRegistry() {
  LiveRegistries().push_back(this);
  // The hook holds no registry pointer, so setting it again for a second registry changes nothing.
  SetRegisteredReferenceRemapper(&RemapRegisteredFields);
}

TypeRegistry::~TypeRegistry() {
  auto& live = LiveRegistries();
  // Erased by value because registries may die in any order: with A then B alive, destroying B
  // hands remapping back to A, while destroying A leaves B in charge.
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  if (live.empty()) SetRegisteredReferenceRemapper(nullptr);
}

const TypeRegistry* TypeRegistry::Remapping() {
  const auto& live = LiveRegistries();
  return live.empty() ? nullptr : live.back();
}

// A C++ type registered again gets its first entry back, with the old name and category, so the
// caller's builder keeps working on that entry.
TypeInfo& TypeRegistry::AddType(std::string name, TypeCategory category, std::type_index type) {
  if (auto it = byType_.find(type); it != byType_.end()) {
    problems_.push_back(it->second->name + ": registered twice (again as \"" + name + "\")");
    return *it->second;
  }
  if (name.empty()) problems_.push_back("a type registered without a name");
  // Each entry has its own allocation, so the references held by builders and the pointers in both
  // maps survive growth of the vector.
  types_.push_back(std::make_unique<TypeInfo>(name, category, type));
  TypeInfo& info = *types_.back();
  byType_[type] = &info;
  // Records stay out of the name map, so content cannot name them and they may share a name with a
  // component. When two other types clash, the first keeps the name and the second is reachable by
  // C++ type.
  if (category != TypeCategory::Record) {
    if (byName_.count(name))
      problems_.push_back("two types registered as \"" + name + "\"");
    else
      byName_[name] = &info;
  }
  return info;
}

void TypeRegistry::AddEnum(EnumInfo info) {
  if (enums_.count(info.cppType)) {
    problems_.push_back("enumeration " + info.name + ": registered twice");
    return;
  }
  // Compares each pair once, so a name given three times yields three problems. The enumeration is
  // still stored, and Find returns the first match.
  for (size_t i = 0; i < info.entries.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      if (info.entries[i].first == info.entries[j].first)
        problems_.push_back("enumeration " + info.name + ": name \"" + info.entries[i].first + "\" given twice");
  enums_.emplace(info.cppType, std::move(info));
}

const TypeInfo* TypeRegistry::FindType(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::FindType(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

const EnumInfo* TypeRegistry::FindEnum(std::type_index type) const {
  auto it = enums_.find(type);
  return it == enums_.end() ? nullptr : &it->second;
}

std::vector<std::string> TypeRegistry::TypeNames(TypeCategory category) const {
  std::vector<std::string> names;
  for (const auto& type : types_)
    if (type->category == category) names.push_back(type->name);
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<const TypeInfo*> TypeRegistry::Types(TypeCategory category) const {
  std::vector<const TypeInfo*> found;
  for (const auto& type : types_)
    if (type->category == category) found.push_back(type.get());
  std::sort(found.begin(), found.end(), [](const TypeInfo* a, const TypeInfo* b) { return a->name < b->name; });
  return found;
}

std::vector<const EnumInfo*> TypeRegistry::Enums() const {
  std::vector<const EnumInfo*> found;
  for (const auto& [type, info] : enums_) found.push_back(&info);
  // The map has no useful order; sorting makes the listing repeatable.
  std::sort(found.begin(), found.end(), [](const EnumInfo* a, const EnumInfo* b) { return a->name < b->name; });
  return found;
}

// Lists are followed down to their element, but a record's fields are not entered here: Problems()
// visits registered records as types of their own, which also keeps a record that contains a list
// of itself from recursing forever.
void TypeRegistry::CheckValueType(const TypeInfo& owner, const FieldInfo& field, const ValueType& type,
                                  std::vector<std::string>& problems) const {
  std::string where = owner.name + ": field \"" + field.name + "\"";
  switch (type.kind) {
    case ValueKind::Enum:
      if (!FindEnum(type.cppType))
        problems.push_back(where + " uses enumeration " + content_detail::ReadableTypeName(type.cppType.name()) +
                           " that is not registered");
      break;
    case ValueKind::Record: {
      const TypeInfo* record = FindType(type.cppType);
      if (!record || record->category != TypeCategory::Record)
        problems.push_back(where + " uses record type " + content_detail::ReadableTypeName(type.cppType.name()) +
                           " that is not registered");
      break;
    }
    case ValueKind::List:
      CheckValueType(owner, field, *type.element, problems);
      break;
    default:
      break;
  }
}

std::vector<std::string> TypeRegistry::Problems() const {
  // Works on a copy, so repeated calls do not pile up the same findings.
  std::vector<std::string> problems = problems_;
  for (const auto& type : types_) {
    for (const FieldInfo& field : type->fields) CheckValueType(*type, field, *field.type, problems);
    if (type->category == TypeCategory::Asset) {
      const Asset* prototype = type->AssetPrototype();
      if (prototype && prototype->TypeName() != type->name)
        problems.push_back(type->name + ": registered under another name than its TypeName() \"" +
                           std::string(prototype->TypeName()) + "\"");
    }
  }
  return problems;
}

// Recurses by value kind. For a list of two records with one ObjectRef each, it visits both
// elements, finds each record's field address and remaps that handle. Asset references fall to the
// default and stay unchanged.
void RemapRegisteredValue(const TypeRegistry& registry, const ValueType& type, void* value, const CloneMap& map) {
  switch (type.kind) {
    case ValueKind::ObjectRef:
    case ValueKind::TransformRef:
    case ValueKind::ComponentRef:
      type.remapHandle(value, map);
      break;
    case ValueKind::List: {
      const ValueType& element = *type.element;
      // Skips lists whose elements have nothing to remap, so a long list of numbers is not walked.
      // Nested lists, records and wired events must be let through, since their handles lie
      // deeper.
      if (element.kind != ValueKind::List && element.kind != ValueKind::Record && !element.remapHandle &&
          element.kind != ValueKind::WiredEvent)
        break;
      size_t size = type.listSize(value);
      for (size_t i = 0; i < size; ++i) RemapRegisteredValue(registry, element, type.listAt(value, i), map);
      break;
    }
    case ValueKind::Record: {
      const TypeInfo* record = registry.FindType(type.cppType);
      if (!record) break;
      for (const FieldInfo& field : record->fields)
        RemapRegisteredValue(registry, *field.type, field.address(value), map);
      break;
    }
    case ValueKind::WiredEvent:
      // Retargets each call in place, so the copy's events reach the copied components where the
      // map has them.
      for (WiredCall& call : static_cast<WiredEvent*>(value)->MutableCalls()) map.Remap(call.target);
      break;
    default:
      break;
  }
}

}  // namespace engine
