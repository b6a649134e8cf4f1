// Reading references (objects, transforms, components, templates, assets) and wired events.

#include "platform/content/detail/ContentSession.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/content/WiredEvent.h"
#include "platform/content/detail/ContentText.h"

namespace engine::content_detail {

// --- References -----------------------------------------------------------------------------

const OutlineNode* ContentSession::FindOutline(const std::vector<OutlineNode>& roots, std::string_view path,
                                               bool& unknown, std::string& problem) const {
  // A null result has three meanings that callers must tell apart: `problem` is filled for a
  // malformed or ambiguous path, `unknown` is set when the path goes below an opaque node, and
  // neither means that no such object exists.
  unknown = false;
  const std::vector<OutlineNode>* level = &roots;
  const OutlineNode* current = nullptr;
  size_t start = 0;
  while (true) {
    size_t slash = path.find('/', start);
    // For "Root/Child" the first round finds the slash at 4 and takes "Root"; the next starts at
    // 5, finds no slash and takes "Child", which ends the walk.
    std::string_view part =
        path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    // A leading, doubled or trailing slash gives an empty part. "Root/" gets here with `start` 5,
    // equal to the length, which substr still allows.
    if (part.empty()) {
      problem = Quote(path) + " is not a path of object names like \"Root/Child\"";
      return nullptr;
    }
    // Tested only when a further part remains, so a path that ends at an opaque node still returns
    // that node, while one that goes below it counts as unknown rather than missing.
    if (current && current->opaque) {
      unknown = true;
      return nullptr;
    }
    const OutlineNode* match = nullptr;
    // The scan goes on after a match because siblings may share a name, and a path through such a
    // name does not say which one is meant.
    for (const OutlineNode& node : *level) {
      if (node.name != part) continue;
      if (match) {
        problem = "path " + Quote(path) + " is ambiguous: more than one object named " + Quote(part) + " there";
        return nullptr;
      }
      match = &node;
    }
    if (!match) return nullptr;
    current = match;
    level = &match->Shape().children;
    if (slash == std::string_view::npos) return current;
    start = slash + 1;
  }
}

// Build-time counterpart of FindOutline. The first part is compared with the name recorded in the
// scope, not with the object's own; the rest goes to FindChildByPath in one piece, so
// "Root/Arm/Hand" passes on "Arm/Hand".
SceneObject* ContentSession::FindLive(const LiveScope& scope, std::string_view path) {
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (const auto& [name, object] : scope.roots) {
    if (name != first) continue;
    if (slash == std::string_view::npos) return object;
    return object->FindChildByPath(path.substr(slash + 1));
  }
  return nullptr;
}

int ContentSession::PickComponent(const std::vector<const TypeInfo*>& types, const ValueType& field,
                                  std::string_view typeName) const {
  // Works on types and their prototypes, so outlines and live objects are judged by the same rule.
  // The first match wins, and -1 means none.
  for (size_t i = 0; i < types.size(); ++i) {
    const TypeInfo* type = types[i];
    // A null type is passed over but keeps its position: when the first entry is null and the
    // second matches, the result is 1. A given `typeName` must match exactly, so a derived type is
    // not picked under its base's name.
    if (!type || (!typeName.empty() && type->name != typeName)) continue;
    const Component* prototype = type->ComponentPrototype();
    if (prototype && field.acceptsComponent(*prototype)) return static_cast<int>(i);
  }
  return -1;
}

// Gives one entry per component, in component order, even when the registry returns null for its
// class. SetHandle uses an index into this list to index Components(), so leaving an entry out
// would select the wrong component.
std::vector<const TypeInfo*> ContentSession::LiveTypes(const SceneObject& object) const {
  std::vector<const TypeInfo*> types;
  for (const auto& component : object.Components()) {
    // typeid on this reference yields the component's dynamic class, which is what the registry is
    // asked for, not plain Component.
    const Component& live = *component;
    types.push_back(registry_.FindType(std::type_index(typeid(live))));
  }
  return types;
}

namespace {

// Stores `object` (or the component at `componentIndex` on it) in a handle field.
void SetHandle(const ValueType& type, void* target, SceneObject* object, int componentIndex) {
  // Without a field to write to, as when content is only checked, there is nothing to store.
  // Otherwise a null object clears the handle, and so does a negative index for a component
  // handle.
  if (!target) return;
  if (type.kind == ValueKind::ObjectRef)
    *static_cast<ObjectRef*>(target) = ObjectRef(object);
  else if (type.kind == ValueKind::TransformRef)
    *static_cast<TransformRef*>(target) = object ? TransformRef(&object->GetTransform()) : TransformRef();
  else
    type.setComponent(target, object && componentIndex >= 0
                                  ? object->Components()[static_cast<size_t>(componentIndex)].get()
                                  : nullptr);
}

}  // namespace

bool ContentSession::ReadReferenceShape(const ValueType& type, const JsonNode& node, ReadContext& ctx,
                                        ReferenceShape& shape) {
  // Collects the member values without judging them, and goes on after a bad key so that one pass
  // reports all bad keys of the reference.
  bool component = type.kind == ValueKind::ComponentRef;
  bool ok = true;
  for (const JsonMember& member : node.members) {
    if (member.key == (component ? "component" : "object")) {
      shape.path = &member.value;
    } else if (member.key == "template") {
      shape.templatePath = &member.value;
    } else if (member.key == "type" && component) {
      shape.type = &member.value;
    } else {
      std::string form(ReferenceForm(type.kind));
      std::string message;
      // A key that belongs to another kind of reference gets a message saying what it refers to,
      // such as "component" written for an object field. Anything else, including "type" on an
      // object or transform field, is just unexpected.
      if (member.key == "component")
        message = "expected " + form + ": {\"component\": ...} refers to a component";
      else if (member.key == "object")
        message = "expected " + form + ": {\"object\": ...} refers to an object";
      else if (member.key == "asset")
        message = "expected " + form + ": {\"asset\": ...} refers to a data asset";
      else
        message = "unexpected key " + Quote(member.key) + " in " + form;
      // Extends the pointer by the key while the error is reported. The key's own offset is used,
      // so the message points at the key and not at its value.
      PointerScope scope(ctx.pointer, member.key);
      Report(*ctx.file, ctx.pointer, member.keyOffset, message);
      ok = false;
    }
  }
  // The comparison is true when both are absent or both are present, so exactly one of path and
  // template gets through. It is left out after a bad key, which has already been reported.
  if (ok && (shape.path != nullptr) == (shape.templatePath != nullptr)) {
    Expected(ctx, node, ReferenceForm(type.kind));
    ok = false;
  }
  return ok;
}

bool ContentSession::ReadReferenceType(const ValueType& type, const JsonNode& node, ReadContext& ctx,
                                       std::string& typeName) {
  // `typeName` is filled only on success, so a failed read never narrows the later search for a
  // component.
  PointerScope scope(ctx.pointer, "type");
  if (!node.IsString()) {
    Expected(ctx, node, "the name of a component type");
    return false;
  }
  const TypeInfo* info = registry_.FindType(node.text);
  if (!info || info->category != TypeCategory::Component) {
    Report(ctx, node, Unknown("component type", node.text, "", registry_.TypeNames(TypeCategory::Component), ""));
    return false;
  }
  // Naming a registered component type is not enough: its prototype must also be accepted by the
  // field, or no component of that type could be stored in the handle.
  const Component* prototype = info->ComponentPrototype();
  if (!prototype || !type.acceptsComponent(*prototype)) {
    Report(ctx, node, "a " + info->name + " is not a " + type.targetName);
    return false;
  }
  typeName = info->name;
  return true;
}

void ContentSession::ReadHandle(const ValueType& type, const JsonNode& node, void* target, ReadContext& ctx,
                                bool required, const std::string& fieldName) {
  if (node.IsNull()) {
    // A required field that is null is reported, yet its handle is still cleared below like an
    // optional one.
    if (required) Report(ctx, node, "required reference " + Quote(fieldName) + " is null");
    SetHandle(type, target, nullptr, -1);
    return;
  }
  if (!node.IsObject()) {
    Expected(ctx, node, ReferenceForm(type.kind));
    return;
  }
  ReferenceShape shape;
  // A malformed reference returns without touching `target`, which keeps the value it had.
  if (!ReadReferenceShape(type, node, ctx, shape)) return;
  std::string typeName;
  // Without "type" the name stays empty, which PickComponent takes to mean the first component
  // that the field accepts.
  if (shape.type && !ReadReferenceType(type, *shape.type, ctx, typeName)) return;
  if (shape.path)
    ReadSameFileReference(type, *shape.path, typeName, target, ctx);
  else
    ReadTemplateReference(type, *shape.templatePath, typeName, target, ctx);
}

// Both forms complete a sentence ending in "has no": for a Collider field this gives "component
// that is a Collider", and with the type BoxCollider named it gives "BoxCollider component".
std::string ContentSession::WantedComponent(const ValueType& type, const std::string& typeName) {
  return typeName.empty() ? "component that is a " + type.targetName : typeName + " component";
}

void ContentSession::ReadSameFileReference(const ValueType& type, const JsonNode& pathNode, const std::string& typeName,
                                           void* target, ReadContext& ctx) {
  bool component = type.kind == ValueKind::ComponentRef;
  PointerScope scope(ctx.pointer, component ? "component" : "object");
  // Comes before both the build and the check, so neither looks up a path in the outline or live
  // scope on behalf of a data asset.
  if (ctx.inAsset) {
    Report(ctx, pathNode,
           "a data asset cannot refer to objects of a scene; refer to a template with {\"template\": path}");
    return;
  }
  if (!pathNode.IsString()) {
    Expected(ctx, pathNode, "a path of object names \"Root/Child\"");
    return;
  }
  const std::string& path = pathNode.text;
  // Building resolves the path among live objects and says nothing on failure: the handle is
  // simply cleared. Messages about missing objects and components come from the outline check
  // below, which writes nothing to `target`.
  if (building_) {
    SceneObject* object = FindLive(*ctx.scope, path);
    SetHandle(type, target, object, component && object ? PickComponent(LiveTypes(*object), type, typeName) : -1);
    return;
  }
  bool unknown = false;
  std::string problem;
  // An unknown path passes without a message, since what lies below an opaque node cannot be
  // checked here. For the same reason the component test is left out when the object found is
  // itself opaque.
  const OutlineNode* found = FindOutline(*ctx.outline, path, unknown, problem);
  if (!problem.empty())
    Report(ctx, pathNode, problem);
  else if (!found && !unknown)
    Report(ctx, pathNode, "no object " + Quote(path) + " in this file");
  else if (found && component && !found->opaque && PickComponent(found->Shape().components, type, typeName) < 0)
    Report(ctx, pathNode, "object " + Quote(path) + " has no " + WantedComponent(type, typeName));
}

void ContentSession::ReadTemplateReference(const ValueType& type, const JsonNode& pathNode, const std::string& typeName,
                                           void* target, ReadContext& ctx) {
  bool component = type.kind == ValueKind::ComponentRef;
  PointerScope scope(ctx.pointer, "template");
  if (!CheckPath(ctx, pathNode, "templates")) return;
  const std::string& path = pathNode.text;
  if (building_) {
    // A template reference means the template's root. There is no way to name a child, so a
    // component is picked from the root's own components only.
    SceneObject* root = library_.FindTemplate(path).Get();
    SetHandle(type, target, root, component && root ? PickComponent(LiveTypes(*root), type, typeName) : -1);
    return;
  }
  if (!FindOrLoad(path)) {
    Report(ctx, pathNode, "no template file " + Quote(path));
    return;
  }
  // When no root outline is available the component test is skipped; this function then reports
  // nothing more about the template.
  const OutlineNode* root = TemplateRoot(path);
  if (root && component && PickComponent(root->Shape().components, type, typeName) < 0)
    Report(ctx, pathNode, "the root of template " + Quote(path) + " has no " + WantedComponent(type, typeName));
}

void ContentSession::ReadAssetReference(const ValueType& type, const JsonNode& node, void* target, ReadContext& ctx,
                                        bool required, const std::string& fieldName) {
  if (node.IsNull()) {
    if (required) Report(ctx, node, "required reference " + Quote(fieldName) + " is null");
    // Clears the field even when the null has just been reported as a missing required reference.
    if (target) type.setAsset(target, nullptr);
    return;
  }
  // A value that is not an object and an object without "asset" both end up null here and share
  // one message.
  const JsonNode* asset = node.IsObject() ? node.Find("asset") : nullptr;
  if (!asset) {
    Expected(ctx, node,
             "an asset reference {\"asset\": \"assets/name.json\"} or an inline asset {\"asset\": {\"type\": ...}}");
    return;
  }
  // Every extra key is reported before giving up, and the asset itself is read only if there was
  // none.
  bool shapeOk = true;
  for (const JsonMember& member : node.members) {
    if (member.key == "asset") continue;
    PointerScope scope(ctx.pointer, member.key);
    Report(*ctx.file, ctx.pointer, member.keyOffset, "unexpected key " + Quote(member.key) + " in an asset reference");
    shapeOk = false;
  }
  if (!shapeOk) return;
  std::shared_ptr<Asset> made = ReadAsset(*asset, type.acceptsAsset, type.targetName, ctx);
  // The result may be null, for instance after an error in the asset value, and then the field is
  // cleared.
  if (target) type.setAsset(target, made);
}

std::shared_ptr<Asset> ContentSession::ReadAsset(const JsonNode& value, bool (*accepts)(const Asset&),
                                                 const std::string& expectedName, ReadContext& ctx) {
  // Takes a path to an asset file or an inline asset. It returns an asset only while building; the
  // check returns null even when all is well, so callers cannot take null for failure.
  PointerScope scope(ctx.pointer, "asset");
  if (value.IsString()) {
    if (!CheckPath(ctx, value, "assets")) return nullptr;
    // The class is not compared here: that is done by the check below, and setAsset's dynamic cast
    // turns an asset of another class into null.
    if (building_) return library_.FindAsset(value.text);
    ContentFile* file = FindOrLoad(value.text);
    if (!file) {
      Report(ctx, value, "no asset file " + Quote(value.text));
      return nullptr;
    }
    // A file without a resolved asset type is left out of the class test, as there is no prototype
    // to compare.
    if (file->assetType) {
      const Asset* prototype = file->assetType->AssetPrototype();
      if (!prototype || !accepts(*prototype))
        Report(ctx, value, "asset " + Quote(value.text) + " is a " + file->assetType->name + ", not a " + expectedName);
    }
    // Notes which asset file this one refers to and where. Only references made from asset files
    // are noted, and a class mismatch reported above does not prevent it.
    if (ctx.file->kind == FileKind::Asset) ctx.file->assetEdges.push_back({value.text, ctx.pointer, value.offset});
    return nullptr;
  }
  if (!value.IsObject()) {
    Expected(ctx, value, "an asset path \"assets/name.json\" or an inline asset {\"type\": name, ...fields}");
    return nullptr;
  }
  const TypeInfo* info = CheckAssetType(ctx, value);
  if (!info) return nullptr;
  const Asset* prototype = info->AssetPrototype();
  if (!prototype || !accepts(*prototype)) {
    PointerScope typeScope(ctx.pointer, "type");
    // Relies on CheckAssetType returning a type only for a value that has a "type" key; otherwise
    // Find would give null here.
    Report(ctx, *value.Find("type"), "a " + info->name + " is not a " + expectedName);
    return nullptr;
  }
  // Inline assets can nest, so the old value is restored rather than false. If an inner asset
  // reset the flag to false, the remaining fields of the outer one could refer to scene objects.
  bool wasInAsset = ctx.inAsset;
  ctx.inAsset = true;
  std::shared_ptr<Asset> made;
  if (building_) {
    made = info->makeAsset();
    // The stem names the file and the pointer names the place in it, so inline assets of one file
    // can be told apart.
    made->SetName(Stem(ctx.file->path) + "#" + ctx.pointer);
    ReadBody(*info, value, info->assetData(*made), ctx);
  } else {
    ReadBody(*info, value, nullptr, ctx);
  }
  ctx.inAsset = wasInAsset;
  return made;
}

// --- Wired events ---------------------------------------------------------------------------

void ContentSession::ReadWiredEvent(const JsonNode& node, WiredEvent* target, ReadContext& ctx) {
  if (node.IsNull()) {
    if (target) target->ClearCalls();
    return;
  }
  if (!node.IsArray()) {
    Expected(ctx, node, "a list of calls");
    return;
  }
  // Clearing first makes the authored list replace what the event held instead of adding to it. An
  // empty list therefore has the same effect as null, while a value that is not a list leaves the
  // event unchanged.
  if (target) target->ClearCalls();
  for (size_t i = 0; i < node.items.size(); ++i) {
    PointerScope item(ctx.pointer, i);
    ReadWiredCall(node.items[i], target, ctx);
  }
}

void ContentSession::ReadWiredCall(const JsonNode& node, WiredEvent* target, ReadContext& ctx) {
  if (!node.IsObject()) {
    Expected(ctx, node, "a call {\"object\": path, \"component\": type, \"operation\": name}");
    return;
  }
  static const std::vector<std::string> keys = {"object", "scene", "component", "operation", "argument"};
  for (const JsonMember& member : node.members) {
    // An unknown key is reported but does not end the read, so other mistakes in the same call
    // show up too.
    if (std::find(keys.begin(), keys.end(), member.key) != keys.end()) continue;
    PointerScope scope(ctx.pointer, member.key);
    Report(*ctx.file, ctx.pointer, member.keyOffset, Unknown("key", member.key, " of a call", keys, "keys"));
  }
  // The steps go on past each other's failures to report as much as possible. Without a type the
  // operation's presence and form are still checked, and without an operation only the argument
  // and the component test on the target are left out.
  const TypeInfo* info = ReadCallComponent(node, ctx);
  std::shared_ptr<const WiredOperation> operation = ReadCallOperation(node, info, ctx);
  WiredCall call;
  if (operation) ReadArgument(*operation, node.Find("argument"), node, call.argument, ctx);
  if (!ReadCallTarget(node, operation.get(), call, ctx)) return;
  // When only checking, the call is discarded here. The operation is moved last because
  // ReadCallTarget still needs the raw pointer to it.
  if (building_ && target && operation) {
    call.operation = std::move(operation);
    target->AddCall(std::move(call));
  }
}

const TypeInfo* ContentSession::ReadCallComponent(const JsonNode& call, ReadContext& ctx) {
  const JsonNode* node = call.Find("component");
  // A missing key has no value to point at, so the error goes to the call itself, and the pointer
  // is extended only afterwards.
  if (!node) {
    Report(ctx, call, "a call needs \"component\": the type of the target's component");
    return nullptr;
  }
  PointerScope scope(ctx.pointer, "component");
  if (!node->IsString()) {
    Expected(ctx, *node, "the name of a component type");
    return nullptr;
  }
  const TypeInfo* info = registry_.FindType(node->text);
  if (!info || info->category != TypeCategory::Component) {
    Report(ctx, *node, Unknown("component type", node->text, "", registry_.TypeNames(TypeCategory::Component), ""));
    return nullptr;
  }
  return info;
}

std::shared_ptr<const WiredOperation> ContentSession::ReadCallOperation(const JsonNode& call, const TypeInfo* info,
                                                                        ReadContext& ctx) {
  const JsonNode* node = call.Find("operation");
  if (!node) {
    Report(ctx, call, "a call needs \"operation\": the name of the operation to run");
    return nullptr;
  }
  PointerScope scope(ctx.pointer, "operation");
  if (!node->IsString()) {
    Expected(ctx, *node, "the name of an operation");
    return nullptr;
  }
  // Operations belong to a component type, so without one the name cannot be looked up.
  // ReadCallComponent has already reported why, and a second message would only repeat it.
  if (!info) return nullptr;
  if (auto operation = info->FindOperation(node->text)) return operation;
  std::vector<std::string> names;
  for (const auto& op : info->operations) names.push_back(op->name);
  // The hint takes the most useful of three forms: a similar name if Suggest finds one, a note
  // that the type has no operations, or the full list of names.
  std::string guess = Suggest(node->text, names);
  std::string hint = !guess.empty()  ? "did you mean " + Quote(guess) + "?"
                     : names.empty() ? info->name + " has no wired operations"
                                     : "operations: " + Join(names);
  Report(ctx, *node, info->name + " has no operation " + Quote(node->text) + " (" + hint + ")");
  return nullptr;
}

bool ContentSession::ReadCallTarget(const JsonNode& call, const WiredOperation* operation, WiredCall& out,
                                    ReadContext& ctx) {
  const JsonNode* objectNode = call.Find("object");
  const JsonNode* sceneNode = call.Find("scene");
  // Equal results mean both keys or neither, and `objectNode` alone then tells which of the two
  // mistakes it was.
  if ((objectNode != nullptr) == (sceneNode != nullptr)) {
    Report(ctx, call,
           objectNode ? "a call has either \"object\" or \"scene\", not both"
                      : "a call needs its target: \"object\" (a path in this file) or \"scene\" (a path in the scene)");
    return false;
  }
  if (sceneNode) {
    PointerScope scope(ctx.pointer, "scene");
    if (!sceneNode->IsString() || sceneNode->text.empty()) {
      Expected(ctx, *sceneNode, "the path of an object in the scene \"Root/Child\"");
      return false;
    }
    // The path is stored without checking that the object exists, because WiredEvent looks it up
    // in the active scene each time the call runs. This branch comes before the asset test, so
    // calls inside data assets may use it.
    out.scenePath = sceneNode->text;
    return true;
  }
  PointerScope scope(ctx.pointer, "object");
  if (ctx.inAsset) {
    Report(ctx, *objectNode, "a data asset cannot refer to objects; use \"scene\" for an object of the scene");
    return false;
  }
  if (!objectNode->IsString()) {
    Expected(ctx, *objectNode, "a path of object names \"Root/Child\"");
    return false;
  }
  const std::string& path = objectNode->text;
  if (building_) {
    // A path that finds nothing is not reported at this point; the outline check below is what
    // reports it.
    out.target = ObjectRef(FindLive(*ctx.scope, path));
    return true;
  }
  bool unknown = false;
  std::string problem;
  const OutlineNode* found = FindOutline(*ctx.outline, path, unknown, problem);
  if (!problem.empty()) {
    Report(ctx, *objectNode, problem);
  } else if (!found && !unknown) {
    Report(ctx, *objectNode, "no object " + Quote(path) + " in this file");
  } else if (found && !found->opaque && operation) {
    // Asks the same `accepts` that Run uses to choose a component, so the check agrees with what
    // happens when the event is raised. Types that are null or have no prototype do not count.
    bool has = std::any_of(found->Shape().components.begin(), found->Shape().components.end(), [&](const TypeInfo* t) {
      const Component* prototype = t ? t->ComponentPrototype() : nullptr;
      return prototype && operation->accepts(*prototype);
    });
    if (!has) Report(ctx, *objectNode, "object " + Quote(path) + " has no " + operation->componentType + " component");
  }
  // True even after a report above: the result says that a target was given in a usable form, and
  // no call is added while checking.
  return true;
}

bool ContentSession::ReadArgument(const WiredOperation& operation, const JsonNode* node, const JsonNode& call,
                                  WiredArgument& argument, ReadContext& ctx) {
  std::string label = operation.componentType + "." + operation.name;
  // Set before the value is read, since `kind` tells the operation which member to use.
  argument.kind = operation.argument;
  if (operation.argument == WiredArgumentKind::None) {
    // An explicit null counts as no argument, so only a real value is refused.
    if (node && !node->IsNull()) {
      PointerScope scope(ctx.pointer, "argument");
      Report(ctx, *node, label + " takes no argument");
      return false;
    }
    return true;
  }
  std::string needs = label + " needs " + std::string(ArgumentDescription(operation.argument)) + " argument";
  if (operation.argument == WiredArgumentKind::Asset) needs += " (a " + operation.assetTypeName + ")";
  if (!node) {
    Report(ctx, call, needs);
    return false;
  }
  PointerScope scope(ctx.pointer, "argument");
  switch (operation.argument) {
    case WiredArgumentKind::Float:
      return ReadFloat(*node, argument.number, ctx);
    case WiredArgumentKind::Int:
      return ReadInt(*node, argument.integer, ctx);
    case WiredArgumentKind::Bool:
      if (node->kind != JsonNode::Kind::Bool) {
        Expected(ctx, *node, "true or false");
        return false;
      }
      argument.flag = node->boolean;
      return true;
    case WiredArgumentKind::String:
      if (!node->IsString()) {
        Expected(ctx, *node, "a string");
        return false;
      }
      argument.text = node->text;
      return true;
    case WiredArgumentKind::Asset: {
      const JsonNode* asset = node->IsObject() ? node->Find("asset") : nullptr;
      // With "asset" already found, a size of one proves that there are no other keys.
      if (!asset || node->members.size() != 1) {
        Expected(ctx, *node, "an asset argument {\"asset\": \"assets/name.json\"}");
        return false;
      }
      // ReadAsset returns null when only checking, so success is judged by the error count
      // instead: 3 before and 3 after is a success, 4 after is a failure.
      size_t before = errors_.size();
      argument.asset = ReadAsset(*asset, operation.acceptsAsset, operation.assetTypeName, ctx);
      return errors_.size() == before;
    }
    // Already handled before the switch; the case is listed so that the switch names every kind.
    case WiredArgumentKind::None:
      break;
  }
  return true;
}

}  // namespace engine::content_detail
