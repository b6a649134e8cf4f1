/*
 * Turns the type registry into JSON Schema documents, returned as path and text rather than
 * written to disk. MakeContentSchemas() gives each document a fresh SchemaBuilder, asks it for a
 * root schema, which fills the builder's defs_ on the way, and has Document() join the two. Shared
 * parts go through Ref(), which stores a definition under a name once and hands out a "$ref" to
 * it. For a type, TypeSchema() walks the fields: Value() gives the shape a field accepts,
 * Default() reads its starting value from a prototype. These two switch over the same kinds and
 * must stay in step, or an editor would offer defaults that the shape refuses.
 */
#include "platform/content/ContentSchema.h"

#include <cfloat>
#include <cstdint>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/content/TypeReference.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Format.h"

namespace engine {

namespace {

using Json = nlohmann::ordered_json;

// The builder relies on this draft's rule that keywords beside a "$ref" count as well: Field()
// puts "type", "description" and "default" there. Draft 7 and older ignore such neighbours.
constexpr const char* kDraft = "https://json-schema.org/draft/2020-12/schema";

/// A content path below `folder`, as the loader takes it ("templates/kicking/ball.json").
Json ContentPath(const std::string& folder) {
  // For "templates", the repeated group takes "kicking/" and the rest takes "ball.json";
  // "templates//ball.json" fails because each name needs at least one character. The folder goes
  // into the pattern unescaped, so it must hold no characters special to regular expressions.
  return {{"type", "string"},
          {"pattern", "^" + folder + "/([^/\\\\]+/)*[^/\\\\]+\\.json$"},
          {"description", "a path \"" + folder + "/name.json\" below the content folder"}};
}

/// A float as JSON in its shortest form (0.1, not 0.10000000149011612).
Json FloatJson(float value) { return std::stod(Format("{0}", value)); }

/// Builds one schema document: definitions are made on first use, so each document holds
/// exactly what it reaches.
class SchemaBuilder {
 public:
  explicit SchemaBuilder(const TypeRegistry& registry) : registry_(registry) {}

  /// The whole document with `root` as its schema.
  Json Document(Json root, const std::string& title) {
    // The root is a "$ref" from Ref(), so the document reads "$schema", "title", "$ref", "$defs".
    // The definitions are copied here; one made after this call would be missing from the text.
    Json document = {{"$schema", kDraft}, {"title", title}};
    for (auto& [key, value] : root.items()) document[key] = value;
    document["$defs"] = defs_;
    return document;
  }

  Json ObjectFile() {
    return Ref("objectFile", [this] { return ObjectFileSchema(); });
  }
  Json AnyAsset() {
    return Ref("asset", [this] { return Dispatch("type", registry_.Types(TypeCategory::Asset)); });
  }
  // Uses the same definition name as Dispatch() does through Prefix(), so an asset reached both as
  // the root and through a field is defined once.
  Json Asset(const TypeInfo& type) {
    return Ref("asset." + type.name, [this, &type] { return TypeSchema(type); });
  }

 private:
  /// A reference to the definition `name`, made by `make` the first time it is asked for.
  Json Ref(const std::string& name, const std::function<Json()>& make) {
    // A known name returns its reference without running `make`, so the name alone must settle the
    // content: two different schemas under one name would silently become the first. `make` runs
    // before Ref() returns, which is why callers may capture locals and parameters by reference.
    if (!defs_.contains(name)) {
      defs_[name] = Json::object();  // placeholder: recursive definitions refer to themselves
      // Finished in a local before the entry is looked up again: nested Ref() calls add
      // definitions, and ordered_json keeps its members in a vector that may move as it grows.
      Json made = make();
      defs_[name] = std::move(made);
    }
    return {{"$ref", "#/$defs/" + name}};
  }

  // --- Files and objects ------------------------------------------------------------------------

  Json ObjectFileSchema() {
    // The key "objects" decides which schema applies: {"objects": []} is checked as a scene,
    // {"name": "Ball"} as a single object. With if/then/else a mistake is judged against one form,
    // not against both.
    Json scene = {{"type", "object"},
                  {"description", "a scene: the objects that exist when it starts"},
                  {"properties", {{"objects", {{"type", "array"}, {"items", ObjectOrInstance()}}}}},
                  {"additionalProperties", false}};
    return {{"if", {{"type", "object"}, {"required", {"objects"}}}},
            {"then", Ref("scene", [scene] { return scene; })},
            {"else", Object()}};
  }

  Json ObjectOrInstance() {
    return Ref("objectOrInstance", [this] {
      // The presence of "template" alone picks the form. An entry with both "template" and
      // "components" is therefore checked as an instance and refused for "components".
      return Json{{"if", {{"type", "object"}, {"required", {"template"}}}}, {"then", Instance()}, {"else", Object()}};
    });
  }

  /// The keys an object and a template instance share.
  Json SharedObjectKeys() {
    // Copied into each schema rather than shared by "$ref", because "additionalProperties": false
    // sees just the properties listed beside it and would refuse keys that a referenced schema
    // describes.
    return {{"name",
             {{"type", "string"}, {"minLength", 1}, {"pattern", "^[^/]+$"}, {"description", "a name without \"/\""}}},
            {"active", {{"type", "boolean"}, {"default", true}}},
            {"layer", {{"type", "integer"}, {"minimum", 0}, {"maximum", 31}, {"default", 0}}},
            {"transform", Transform()}};
  }

  Json Object() {
    return Ref("object", [this] {
      Json properties = SharedObjectKeys();
      // Components and children lead back to objects, so this definition reaches itself; the
      // placeholder in Ref() ends that recursion.
      properties["components"] = {{"type", "array"}, {"items", AnyComponent()}};
      properties["children"] = {{"type", "array"}, {"items", ObjectOrInstance()}};
      return Json{
          {"type", "object"}, {"properties", properties}, {"required", {"name"}}, {"additionalProperties", false}};
    });
  }

  Json Instance() {
    return Ref("instance", [this] {
      Json properties = {{"template", ContentPath("templates")}};
      // Held in a local because items() refers to the value it is called on; a temporary would be
      // gone before the loop reads it.
      const Json shared = SharedObjectKeys();
      for (const auto& [key, value] : shared.items()) properties[key] = value;
      // Unlike an object, an instance may leave out "name"; "template" is the one key it needs.
      return Json{{"type", "object"},
                  {"description", "a copy of a template: only name, active, layer and transform can change"},
                  {"properties", properties},
                  {"required", {"template"}},
                  {"additionalProperties", false}};
    });
  }

  Json Transform() {
    return Ref("transform", [this] {
      return Json{{"type", "object"},
                  {"properties",
                   {{"position", Vector(3, "position")},
                    {"rotation", Vector(3, "rotation in degrees")},
                    {"scale", Vector(3, "scale")}}},
                  {"additionalProperties", false}};
    });
  }

  Json AnyComponent() {
    return Ref("component", [this] { return Dispatch("type", registry_.Types(TypeCategory::Component)); });
  }

  /// An object whose `key` names one of `types` and whose other keys follow that type.
  Json Dispatch(const std::string& key, const std::vector<const TypeInfo*>& types) {
    // The enum limits `key` to known names, and each case then adds the full schema of one type.
    // The fields cannot be closed off at this level, so the "additionalProperties" of the chosen
    // type's schema does that.
    Json names = Json::array();
    Json cases = Json::array();
    for (const TypeInfo* type : types) {
      names.push_back(type->name);
      Json definition = Ref(Prefix(*type) + type->name, [this, type] { return TypeSchema(*type); });
      // "required" belongs in the condition: "properties" also holds when the key is absent, so
      // without it an object lacking `key` would trigger each case at once and draw errors from
      // unrelated types.
      cases.push_back(
          {{"if", {{"properties", {{key, {{"const", type->name}}}}}, {"required", {key}}}}, {"then", definition}});
    }
    return {{"type", "object"}, {"required", {key}}, {"properties", {{key, {{"enum", names}}}}}, {"allOf", cases}};
  }

  // Keeps a component, an asset and a record of the same name from sharing one definition.
  static std::string Prefix(const TypeInfo& type) {
    switch (type.category) {
      case TypeCategory::Component:
        return "component.";
      case TypeCategory::Asset:
        return "asset.";
      case TypeCategory::Record:
        return "record.";
    }
    return "";
  }

  // --- Types and fields -------------------------------------------------------------------------

  /// A component, asset or record: its fields, with their kinds and starting values.
  Json TypeSchema(const TypeInfo& type) {
    Json properties = Json::object();
    Json required = Json::array();
    // Components and assets are picked by their "type", so it must be listed here or
    // "additionalProperties": false would refuse it. A record's type is settled by the field that
    // holds it, so it has no such key.
    if (type.category != TypeCategory::Record) {
      properties["type"] = {{"const", type.name}};
      required.push_back("type");
    }
    if (type.category == TypeCategory::Component)
      properties["enabled"] = {{"type", "boolean"}, {"default", true}, {"description", "false adds it switched off"}};
    // Null for records and for types without a prototype; their fields then get no "default". A
    // record's starting values appear instead in the default of the field that holds it.
    void* instance = Instance(type);
    for (const FieldInfo& field : type.fields) {
      properties[field.name] = Field(field, instance ? field.address(instance) : nullptr);
      if (field.required) required.push_back(field.name);
    }
    Json schema = {{"type", "object"}, {"title", type.name}, {"properties", properties}};
    if (!required.empty()) schema["required"] = required;
    schema["additionalProperties"] = false;
    return schema;
  }

  /// The default-made instance of `type`'s data, or nullptr (records are read through their
  /// owner's instance).
  static void* Instance(const TypeInfo& type) {
    // componentData turns the prototype into the pointer that FieldInfo::address expects, which
    // need not be the address of the Component itself.
    if (type.category == TypeCategory::Component) {
      const Component* prototype = type.ComponentPrototype();
      return prototype ? type.componentData(const_cast<Component&>(*prototype)) : nullptr;  // read only
    }
    if (type.category == TypeCategory::Asset) {
      // Written engine::Asset because inside this class the plain name means the method Asset().
      const engine::Asset* prototype = type.AssetPrototype();
      return prototype ? type.assetData(const_cast<engine::Asset&>(*prototype)) : nullptr;  // read only
    }
    return nullptr;
  }

  // Starts from the shape of the field's type and adds what belongs to this one field. Where
  // Value() returns a "$ref", the additions land beside it and leave the shared definition
  // untouched.
  Json Field(const FieldInfo& field, const void* value) {
    Json schema = Value(*field.type);
    // References that must be set cannot be null: every other form of a reference is an object.
    if (field.required) (field.type->kind == ValueKind::List ? schema["items"] : schema)["type"] = "object";
    std::string description = DescribeValueKind(registry_, *field.type);
    if (field.required) description += ", required";
    schema["description"] = description;
    if (value) {
      // Discarded means that content cannot express the value, such as an enum number without a
      // name. The field then shows no default rather than a wrong one.
      Json start = Default(*field.type, value);
      if (!start.is_discarded()) schema["default"] = start;
    }
    return schema;
  }

  /// The value at `value` as content writes it; discarded where content has no form for it.
  Json Default(const ValueType& type, const void* value) {
    // Each case casts `value` to the C++ type behind its kind, so the kind must match the real
    // member or the read is undefined behaviour.
    switch (type.kind) {
      case ValueKind::Bool:
        return *static_cast<const bool*>(value);
      case ValueKind::Int:
        return *static_cast<const int32_t*>(value);
      case ValueKind::Float:
        return FloatJson(*static_cast<const float*>(value));
      case ValueKind::String:
        return *static_cast<const std::string*>(value);
      case ValueKind::Enum: {
        // Content writes enums by name, so the number is looked up among the entries; if two names
        // share a number, the first one wins.
        const EnumInfo* info = registry_.FindEnum(type.cppType);
        const int64_t number = type.getEnum(value);
        if (info)
          for (const auto& [name, entry] : info->entries)
            if (entry == number) return name;
        return Json(Json::value_t::discarded);
      }
      case ValueKind::Vector2: {
        const auto& v = *static_cast<const Vector2*>(value);
        return {FloatJson(v.x), FloatJson(v.y)};
      }
      case ValueKind::Vector3: {
        const auto& v = *static_cast<const Vector3*>(value);
        return {FloatJson(v.x), FloatJson(v.y), FloatJson(v.z)};
      }
      case ValueKind::Color: {
        const auto& c = *static_cast<const Color*>(value);
        return {FloatJson(c.r), FloatJson(c.g), FloatJson(c.b), FloatJson(c.a)};
      }
      case ValueKind::Curve:
        return CurveDefault(*static_cast<const AnimationCurve*>(value));
      case ValueKind::List: {
        Json list = Json::array();
        void* items = const_cast<void*>(value);  // read only
        for (size_t i = 0; i < type.listSize(value); ++i) {
          Json item = Default(*type.element, type.listAt(items, i));
          // One item without a form discards the whole list: skipping it would show a shorter list
          // with later items at the wrong index.
          if (item.is_discarded()) return item;
          list.push_back(item);
        }
        return list;
      }
      case ValueKind::Record:
        return RecordDefault(type, value);
      case ValueKind::ObjectRef:  // references start empty
      case ValueKind::TransformRef:
      case ValueKind::ComponentRef:
      case ValueKind::AssetRef:
        return nullptr;
      case ValueKind::WiredEvent:
        return Json::array();
    }
    return Json(Json::value_t::discarded);
  }

  static Json Tangent(float slope) {
    // JSON has no infinity and dump() would write null for it, so both infinities become the
    // strings that Curve() accepts. The two places must use the same spelling.
    if (slope == std::numeric_limits<float>::infinity()) return "Infinity";
    if (slope == -std::numeric_limits<float>::infinity()) return "-Infinity";
    return FloatJson(slope);
  }

  static Json CurveDefault(const AnimationCurve& curve) {
    Json keys = Json::array();
    // Both tangents are written out, even though Curve() lets a key leave them out.
    for (const Keyframe& key : curve.Keys())
      keys.push_back({{"time", FloatJson(key.time)},
                      {"value", FloatJson(key.value)},
                      {"inTangent", Tangent(key.inTangent)},
                      {"outTangent", Tangent(key.outTangent)}});
    return keys;
  }

  Json RecordDefault(const ValueType& type, const void* value) {
    const TypeInfo* record = registry_.FindType(type.cppType);
    if (!record) return Json(Json::value_t::discarded);
    Json fields = Json::object();
    for (const FieldInfo& field : record->fields) {
      // `value` is the address of the record inside its owner, so field addresses are taken from
      // there. A field without a form is left out by name, which shifts nothing, so the rest is
      // still shown.
      Json start = Default(*field.type, field.address(const_cast<void*>(value)));  // read only
      if (!start.is_discarded()) fields[field.name] = start;
    }
    return fields;
  }

  // --- Values -----------------------------------------------------------------------------------

  Json Value(const ValueType& type) {
    // Shapes used in many places become named definitions through Ref(), while small ones such as
    // booleans and strings are written in place. Lists call back into Value() for their element,
    // so lists of lists work too.
    switch (type.kind) {
      case ValueKind::Bool:
        return {{"type", "boolean"}};
      case ValueKind::Int:
        // Limits the value to what an int32_t holds: 3000000000 is a valid JSON integer but lies
        // above 2147483647 and is refused.
        return {{"type", "integer"},
                {"minimum", std::numeric_limits<int32_t>::min()},
                {"maximum", std::numeric_limits<int32_t>::max()}};
      case ValueKind::Float:
        // 1e39 is a valid JSON number but lies beyond the largest float, about 3.4e38, so the
        // bounds refuse it.
        return Ref("number", [] { return Json{{"type", "number"}, {"minimum", -FLT_MAX}, {"maximum", FLT_MAX}}; });
      case ValueKind::String:
        return {{"type", "string"}};
      case ValueKind::Enum:
        return Choice(type);
      case ValueKind::Vector2:
        return Ref("vector2", [this] { return Vector(2, "[x, y]"); });
      case ValueKind::Vector3:
        return Ref("vector3", [this] { return Vector(3, "[x, y, z]"); });
      case ValueKind::Color:
        return Colour();
      case ValueKind::Curve:
        return Curve();
      case ValueKind::List:
        return {{"type", "array"}, {"items", Value(*type.element)}};
      case ValueKind::Record:
        return Record(type);
      case ValueKind::ObjectRef:
      case ValueKind::TransformRef:
        return ObjectReference();
      case ValueKind::ComponentRef:
        return ComponentReference(type);
      case ValueKind::AssetRef:
        return AssetReference(type.targetName, type.acceptsAsset);
      case ValueKind::WiredEvent:
        return WiredEvent();
    }
    return Json::object();
  }

  Json Vector(int size, const std::string& description) {
    // Equal bounds fix the length: with size 3, [1, 2] and [1, 2, 3, 4] are both refused.
    return {{"type", "array"},
            {"items", Value(ValueTypeOf<float>())},
            {"minItems", size},
            {"maxItems", size},
            {"description", description}};
  }

  Json Choice(const ValueType& type) {
    const EnumInfo* info = registry_.FindEnum(type.cppType);
    // An enum the registry does not know has no names to offer, so any string is accepted here.
    if (!info) return {{"type", "string"}};
    return Ref("choice." + info->name, [info] {
      Json names = Json::array();
      for (const auto& entry : info->entries) names.push_back(entry.first);
      return Json{{"enum", names}, {"description", "a " + info->name + " name"}};
    });
  }

  Json Colour() {
    return Ref("colour", [this] {
      Json channels = {{"type", "array"}, {"items", Value(ValueTypeOf<float>())}, {"minItems", 3}, {"maxItems", 4}};
      // Takes exactly six or eight hex digits: "#ff8000" and "#ff8000cc" match, the short form
      // "#f80" does not.
      Json hex = {{"type", "string"}, {"pattern", "^#([0-9a-fA-F]{6}|[0-9a-fA-F]{8})$"}};
      return Json{{"anyOf", {channels, hex}},
                  {"description", "[r, g, b], [r, g, b, a] (0 to 1), \"#rrggbb\" or \"#rrggbbaa\""}};
    });
  }

  Json Curve() {
    return Ref("curve", [this] {
      // The two strings are the ones Tangent() writes for vertical steps; any other string is
      // refused.
      Json slope = {{"anyOf", {Value(ValueTypeOf<float>()), {{"enum", {"Infinity", "-Infinity"}}}}}, {"default", 0}};
      Json key = {{"type", "object"},
                  {"properties",
                   {{"time", Value(ValueTypeOf<float>())},
                    {"value", Value(ValueTypeOf<float>())},
                    {"inTangent", slope},
                    {"outTangent", slope}}},
                  {"required", {"time", "value"}},
                  {"additionalProperties", false}};
      return Json{{"type", "array"}, {"items", key}, {"description", "a list of keys {\"time\": t, \"value\": v}"}};
    });
  }

  Json Record(const ValueType& type) {
    const TypeInfo* record = registry_.FindType(type.cppType);
    if (!record) return {{"type", "object"}};
    // A record that holds a list of its own type comes back here while its definition is still
    // being made and gets a reference to the placeholder.
    return Ref("record." + record->name, [this, record] { return TypeSchema(*record); });
  }

  // --- References -------------------------------------------------------------------------------

  static Json Nothing() { return {{"type", "null"}}; }

  static Json ObjectPath() {
    return {{"type", "string"}, {"minLength", 1}, {"description", "a path of object names from the file's top"}};
  }

  // `value` is the schema of the one key that must be there, `more` adds optional ones. Since the
  // object is closed, forms cannot be mixed: {"object": "A", "template": "templates/b.json"}
  // matches neither form of ObjectReference().
  static Json OneKey(const std::string& key, Json value, Json more = Json::object()) {
    Json properties = {{key, std::move(value)}};
    for (auto& [name, schema] : more.items()) properties[name] = schema;
    return {{"type", "object"}, {"properties", properties}, {"required", {key}}, {"additionalProperties", false}};
  }

  Json ObjectReference() {
    return Ref("objectReference", [] {
      return Json{{"anyOf", {Nothing(), OneKey("object", ObjectPath()), OneKey("template", ContentPath("templates"))}}};
    });
  }

  Json ComponentReference(const ValueType& type) {
    return Ref("componentReference." + type.targetName, [this, &type] {
      Json names = Json::array();
      // Asks the reference's own test about each registered component's prototype, so the enum
      // lists the types it really takes. A type without a prototype cannot be tested and is left
      // out.
      for (const TypeInfo* candidate : registry_.Types(TypeCategory::Component)) {
        const Component* prototype = candidate->ComponentPrototype();
        if (prototype && type.acceptsComponent(*prototype)) names.push_back(candidate->name);
      }
      Json typeKey = {{"type", {{"enum", names}}}};
      return Json{{"anyOf",
                   {Nothing(), OneKey("component", ObjectPath(), typeKey),
                    OneKey("template", ContentPath("templates"), typeKey)}}};
    });
  }

  /// A data asset of a type that `accepts`, in place ({"type": ...}): any of the types it takes.
  Json InlineAsset(const std::string& targetName, bool (*accepts)(const engine::Asset&)) {
    // An asset may hold a reference that accepts its own type, which leads back here; the named
    // definition keeps that from recursing without end.
    return Ref("inlineAsset." + targetName, [this, accepts] {
      std::vector<const TypeInfo*> fits;
      for (const TypeInfo* candidate : registry_.Types(TypeCategory::Asset)) {
        const engine::Asset* prototype = candidate->AssetPrototype();
        if (prototype && accepts(*prototype)) fits.push_back(candidate);
      }
      return Dispatch("type", fits);
    });
  }

  Json AssetValue(const std::string& targetName, bool (*accepts)(const engine::Asset&)) {
    // Null is not among the forms: AssetReference() adds it for fields, while Argument() uses this
    // directly, so a wired call cannot pass null as its asset.
    return OneKey("asset", {{"anyOf", {ContentPath("assets"), InlineAsset(targetName, accepts)}}});
  }

  Json AssetReference(const std::string& targetName, bool (*accepts)(const engine::Asset&)) {
    return Ref("assetReference." + targetName, [&] {
      return Json{{"anyOf", {Nothing(), AssetValue(targetName, accepts)}}};
    });
  }

  // --- Wired events -----------------------------------------------------------------------------

  Json WiredEvent() {
    return Ref("wiredEvent", [this] {
      Json components = Json::array();
      Json cases = Json::array();
      for (const TypeInfo* type : registry_.Types(TypeCategory::Component)) {
        // A component without operations could never be called, so it is missing from both the
        // enum and the cases.
        if (type->operations.empty()) continue;
        components.push_back(type->name);
        cases.push_back(
            {{"if", {{"properties", {{"component", {{"const", type->name}}}}}, {"required", {"component"}}}},
             {"then", Ref("calls." + type->name, [this, type] { return Operations(*type); })}});
      }
      // The object is closed here, so "operation" and "argument" must be listed even though the
      // cases describe them; `true` accepts any argument until the chosen operation narrows it.
      // "oneOf" asks for exactly one of "object" and "scene": a call with both or neither is
      // refused.
      Json call = {{"type", "object"},
                   {"properties",
                    {{"object", {{"type", "string"}, {"minLength", 1}, {"description", "a path in this file"}}},
                     {"scene", {{"type", "string"}, {"minLength", 1}, {"description", "a path in the running scene"}}},
                     {"component", {{"enum", components}}},
                     {"operation", {{"type", "string"}}},
                     {"argument", true}}},
                   {"required", {"component", "operation"}},
                   {"oneOf", {{{"required", {"object"}}}, {{"required", {"scene"}}}}},
                   {"additionalProperties", false},
                   {"allOf", cases}};
      return Json{{"type", "array"}, {"items", call}, {"description", "calls run in order"}};
    });
  }

  /// The operations of `type` that wired calls may name, each with the argument it takes.
  Json Operations(const TypeInfo& type) {
    Json names = Json::array();
    Json cases = Json::array();
    for (const auto& operation : type.operations) {
      names.push_back(operation->name);
      cases.push_back(
          {{"if", {{"properties", {{"operation", {{"const", operation->name}}}}}, {"required", {"operation"}}}},
           {"then", Argument(*operation)}});
    }
    // Neither closed nor typed, because it applies together with the call's schema in WiredEvent()
    // and just narrows two of its keys.
    return {{"properties", {{"operation", {{"enum", names}}}}}, {"allOf", cases}};
  }

  Json Argument(const WiredOperation& operation) {
    Json value;
    switch (operation.argument) {
      case WiredArgumentKind::None:
        // "argument" is not required here, so an operation without one accepts a call that omits
        // the key or sets it to null. For the other kinds the key must be present.
        return {{"properties", {{"argument", Nothing()}}}};
      case WiredArgumentKind::Float:
        value = Value(ValueTypeOf<float>());
        break;
      case WiredArgumentKind::Int:
        value = Value(ValueTypeOf<int32_t>());
        break;
      case WiredArgumentKind::Bool:
        value = Value(ValueTypeOf<bool>());
        break;
      case WiredArgumentKind::String:
        value = Value(ValueTypeOf<std::string>());
        break;
      case WiredArgumentKind::Asset:
        value = AssetValue(operation.assetTypeName, operation.acceptsAsset);
        break;
    }
    return {{"properties", {{"argument", value}}}, {"required", {"argument"}}};
  }

  const TypeRegistry& registry_;
  // Filled by Ref() in order of first request, an order that ordered_json keeps, so the text
  // follows the order in which the registry lists its types.
  Json defs_ = Json::object();
};

// dump(1) indents by one space. It throws if a string, such as a field's default text, is not
// valid UTF-8.
SchemaDocument Write(const std::string& path, const Json& document) { return {path, document.dump(1) + "\n"}; }

}  // namespace

std::vector<SchemaDocument> MakeContentSchemas(const TypeRegistry& registry) {
  std::vector<SchemaDocument> documents;
  {
    SchemaBuilder builder(registry);
    // Has to come before Document(), as making the root is what fills the definitions that
    // Document() copies.
    Json root = builder.ObjectFile();
    documents.push_back(Write("objects.schema.json", builder.Document(root, "kickchain scene or template")));
  }
  {
    SchemaBuilder builder(registry);
    Json root = builder.AnyAsset();
    documents.push_back(Write("asset.schema.json", builder.Document(root, "kickchain data asset")));
  }
  for (const TypeInfo* type : registry.Types(TypeCategory::Asset)) {
    SchemaBuilder builder(registry);
    Json root = builder.Asset(*type);
    documents.push_back(
        Write("assets/" + type->name + ".schema.json", builder.Document(root, "kickchain " + type->name + " asset")));
  }
  return documents;
}

}  // namespace engine
