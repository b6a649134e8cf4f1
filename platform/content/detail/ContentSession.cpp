// Files, object trees and building; values are read in ContentValues.cpp, references and wired
// events in ContentReferences.cpp.

#include "platform/content/detail/ContentSession.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/content/WiredEvent.h"
#include "platform/content/detail/ContentText.h"

namespace engine::content_detail {

namespace {

// Only the leading folder decides the kind, and the slash must be there: "scenes" alone matches
// nothing. On false, kind is left unset, so callers have to test the result before using it.
bool KindOfPath(std::string_view path, FileKind& kind) {
  if (path.rfind("scenes/", 0) == 0)
    kind = FileKind::Scene;
  else if (path.rfind("templates/", 0) == 0)
    kind = FileKind::Template;
  else if (path.rfind("assets/", 0) == 0)
    kind = FileKind::Asset;
  else
    return false;
  return true;
}

// An instance's own name has to pass this test as well before it replaces the name of the
// template's root.
bool IsObjectName(const std::string& name) { return !name.empty() && name.find('/') == std::string::npos; }

}  // namespace

ContentSession::ContentSession(const TypeRegistry& registry, const ContentSource& source, KnownFiles& known,
                               AssetLibrary& library, BuiltOrigins* origins)
    : registry_(registry), source_(source), known_(known), library_(library), origins_(origins) {}

// --- Files ----------------------------------------------------------------------------------

ContentFile* ContentSession::FindFile(std::string_view path) const {
  // Files loaded by this session come first, so a fresh file hides a known one with the same path
  // until Commit stores it.
  if (auto it = fresh_.find(path); it != fresh_.end()) return it->second.get();
  if (auto it = known_.find(path); it != known_.end()) return it->second.get();
  return nullptr;
}

// Null means a path outside the three folders or a source that has no such text. A file that fails
// to parse is still registered, with usable left unset, so later lookups find it and its problems
// are not reported again.
ContentFile* ContentSession::Load(std::string_view path) {
  FileKind kind;
  if (!KindOfPath(path, kind)) return nullptr;
  std::optional<std::string> text = source_.Read(path);
  if (!text) return nullptr;
  auto file = std::make_unique<ContentFile>();
  file->path = std::string(path);
  file->kind = kind;
  // The document has to be stored before its problems are reported, because Report asks that same
  // document to turn an offset into a line and column.
  file->document = JsonDocument::Parse(std::move(*text));
  for (const JsonProblem& problem : file->document.Problems())
    Report(*file, problem.pointer, problem.offset, problem.message);
  if (file->document.Ok()) {
    const JsonNode& root = file->document.Root();
    if (!root.IsObject()) {
      Report(*file, "", root.offset,
             "expected a JSON object at the top of the file, got " + std::string(Describe(root.kind)));
    } else {
      file->usable = true;
      // A missing or wrong type leaves assetType unset here without an error; CheckAssetType
      // reports it when the file is checked.
      if (kind == FileKind::Asset) {
        const JsonNode* type = root.Find("type");
        const TypeInfo* info = type && type->IsString() ? registry_.FindType(type->text) : nullptr;
        if (info && info->category == TypeCategory::Asset) file->assetType = info;
      }
    }
  }
  // The raw pointer is taken before ownership moves into fresh_. The file itself stays at one
  // address from then on, so the queue, the outline stack and other files can point to it.
  ContentFile* loaded = file.get();
  fresh_.emplace(loaded->path, std::move(file));
  queue_.push_back(loaded);
  return loaded;
}

ContentFile* ContentSession::FindOrLoad(std::string_view path) {
  if (ContentFile* file = FindFile(path)) return file;
  return Load(path);
}

// Entry point for a path that no content file wrote down, so its errors carry line and column 0
// and an empty pointer. Once KindOfPath has accepted the path it contains a slash, and the text
// before it ("scenes" for "scenes/a.json") is the folder PathProblem checks against.
ContentFile* ContentSession::Request(std::string_view path) {
  FileKind kind;
  std::string problem;
  if (!KindOfPath(path, kind))
    problem = "not a content path under scenes/, templates/ or assets/";
  else
    problem = PathProblem(path, path.substr(0, path.find('/')));
  if (!problem.empty()) {
    errors_.push_back({std::string(path), 0, 0, "", problem});
    return nullptr;
  }
  ContentFile* file = FindOrLoad(path);
  if (!file) errors_.push_back({std::string(path), 0, 0, "", "no such file in " + source_.Describe()});
  return file;
}

bool ContentSession::CheckPath(ReadContext& ctx, const JsonNode& node, std::string_view folder) {
  if (!node.IsString()) {
    Expected(ctx, node, "a path \"" + std::string(folder) + "/name.json\"");
    return false;
  }
  std::string problem = PathProblem(node.text, folder);
  if (!problem.empty()) {
    Report(ctx, node, problem);
    return false;
  }
  return true;
}

// Checking a file can load others, and Load appends them to the queue being walked. The loop
// therefore uses an index and reads the size anew each round; iterators would be invalidated by
// the growth. Cycles are searched for only after the whole queue has been checked.
void ContentSession::CheckAll() {
  for (size_t i = 0; i < queue_.size(); ++i) CheckFile(*queue_[i]);
  queue_.clear();
  CheckAssetCycles();
}

void ContentSession::CheckFile(ContentFile& file) {
  if (file.checked) return;
  // Set before the work starts, so a file is checked at most once. An unusable file returns just
  // below, its errors having been reported by Load.
  file.checked = true;
  if (!file.usable) return;
  const JsonNode& root = file.document.Root();
  ReadContext ctx;
  ctx.file = &file;
  switch (file.kind) {
    case FileKind::Scene: {
      for (const JsonMember& member : root.members)
        if (member.key != "objects")
          Report(file, "/" + member.key, member.keyOffset,
                 "unknown key " + Quote(member.key) + " (a scene has \"objects\")");
      // The outline must be complete before any component body is read, since ctx.outline hands
      // the file's object tree to ReadBody.
      EnsureOutline(file);
      const JsonNode* objects = root.Find("objects");
      // A scene without "objects" is valid and empty. A value that is not a list was already
      // reported while outlining, so nothing is said here.
      if (!objects || !objects->IsArray()) return;
      ctx.outline = &file.roots;
      // Each PointerScope extends ctx.pointer for as long as it lives, so errors below this point
      // carry places such as "/objects/2".
      PointerScope objectsScope(ctx.pointer, "objects");
      for (size_t i = 0; i < objects->items.size(); ++i) {
        PointerScope item(ctx.pointer, i);
        CheckComponents(ctx, objects->items[i]);
      }
      break;
    }
    case FileKind::Template:
      EnsureOutline(file);
      ctx.outline = &file.roots;
      CheckComponents(ctx, root);
      break;
    case FileKind::Asset: {
      ctx.inAsset = true;
      // With a null target, ReadBody only checks the values. Build later calls it again on the
      // same JSON with the live asset's data.
      if (const TypeInfo* info = CheckAssetType(ctx, root)) ReadBody(*info, root, nullptr, ctx);
      break;
    }
  }
}

// Returns null unless the type names a registered asset type. A missing "type" is reported at the
// body itself, while a wrong one is reported at "/type", because the pointer is extended only
// after the lookup.
const TypeInfo* ContentSession::CheckAssetType(ReadContext& ctx, const JsonNode& body) {
  const JsonNode* type = body.Find("type");
  if (!type) {
    Report(ctx, body, "missing \"type\": the name of the asset's type");
    return nullptr;
  }
  PointerScope scope(ctx.pointer, "type");
  if (!type->IsString()) {
    Expected(ctx, *type, "the name of an asset type");
    return nullptr;
  }
  const TypeInfo* info = registry_.FindType(type->text);
  if (info && info->category == TypeCategory::Component) {
    Report(ctx, *type, Quote(type->text) + " is a component type, not an asset type");
    return nullptr;
  }
  if (!info) Report(ctx, *type, Unknown("asset type", type->text, "", registry_.TypeNames(TypeCategory::Asset), ""));
  return info;
}

void ContentSession::CheckAssetCycles() {
  // Depth-first over asset-to-asset references; a reference back into the current path closes
  // a cycle. Shared instances that hold each other would never be freed.
  enum class Mark { None, Active, Done };
  std::map<const ContentFile*, Mark> marks;
  std::vector<const ContentFile*> path;
  std::function<void(ContentFile&)> visit = [&](ContentFile& file) {
    marks[&file] = Mark::Active;
    path.push_back(&file);
    for (const AssetEdge& edge : file.assetEdges) {
      ContentFile* target = FindFile(edge.target);
      // A target that is not loaded has no edges to follow and cannot close a cycle.
      if (!target) continue;
      // A file seen for the first time gets a value-initialized mark, which is None. A Done target
      // is skipped, so an asset shared by many others is walked once.
      Mark mark = marks[target];
      if (mark == Mark::Active) {
        // The chain starts where the target sits on the path, not at the path's beginning. With a,
        // b, c on the path and c referring back to b, it reads b, c, b.
        std::vector<std::string> chain;
        auto start = std::find(path.begin(), path.end(), target);
        for (auto it = start; it != path.end(); ++it) chain.push_back((*it)->path);
        chain.push_back(target->path);
        Report(file, edge.pointer, edge.offset,
               "asset " + Quote(target->path) + " refers to itself: " + ChainText(chain));
      } else if (mark == Mark::None) {
        visit(*target);
      }
    }
    path.pop_back();
    marks[&file] = Mark::Done;
  };
  // Walks start only from this session's assets, but FindFile lets them continue through assets
  // that were known before.
  for (auto& [path_, file] : fresh_)
    if (file->kind == FileKind::Asset && marks[file.get()] == Mark::None) visit(*file);
}

// --- Errors ---------------------------------------------------------------------------------

void ContentSession::Report(const ContentFile& file, const std::string& pointer, size_t offset, std::string message) {
  ContentError error;
  error.file = file.path;
  file.document.LineColumn(offset, error.line, error.column);
  error.pointer = pointer;
  error.message = std::move(message);
  errors_.push_back(std::move(error));
}

void ContentSession::Report(ReadContext& ctx, const JsonNode& node, std::string message) {
  Report(*ctx.file, ctx.pointer, node.offset, std::move(message));
}

void ContentSession::Expected(ReadContext& ctx, const JsonNode& node, std::string_view what) {
  Report(ctx, node, "expected " + std::string(what) + ", got " + std::string(Describe(node.kind)));
}

// --- Object trees ---------------------------------------------------------------------------

void ContentSession::EnsureOutline(ContentFile& file) {
  // A call for a file that is still Building returns at once with its roots incomplete.
  // OutlineInstance therefore tests for that state itself and reports it as a cycle.
  if (file.outlineState != ContentFile::OutlineState::None || !file.usable) return;
  file.outlineState = ContentFile::OutlineState::Building;
  // The stack lists the files being outlined, outermost first. Error chains are read from it, and
  // the templates on it give the current nesting depth.
  outlineStack_.push_back(&file);
  // A template counts itself as one level; OutlineWithinDepth raises this as deeper instances are
  // found.
  if (file.kind == FileKind::Template) file.templateDepth = 1;
  ReadContext ctx;
  ctx.file = &file;
  const JsonNode& root = file.document.Root();
  if (file.kind == FileKind::Scene) {
    if (const JsonNode* objects = root.Find("objects")) OutlineObjectList(ctx, *objects, "objects", file.roots);
  } else if (file.kind == FileKind::Template) {
    OutlineNode node;
    OutlineObject(ctx, root, node);
    // The root is added only once its whole tree is outlined, and even if it is opaque, so a
    // usable template that is Done has exactly one root.
    file.roots.push_back(std::move(node));
  }
  outlineStack_.pop_back();
  file.outlineState = ContentFile::OutlineState::Done;
}

// An instance may override name, active, layer and transform, but not components or children,
// which belong to its template. A plain object must have a name; an instance may leave it out and
// keep the one from the template.
void ContentSession::CheckObjectFields(ReadContext& ctx, const JsonNode& node, bool instance) {
  for (const JsonMember& member : node.members) {
    PointerScope scope(ctx.pointer, member.key);
    const JsonNode& value = member.value;
    if (member.key == "name") {
      if (!value.IsString() || !IsObjectName(value.text))
        Report(ctx, value, "an object name is a non-empty string without \"/\"");
    } else if (member.key == "active") {
      if (value.kind != JsonNode::Kind::Bool) Expected(ctx, value, "true or false");
    } else if (member.key == "layer") {
      int32_t layer = 0;
      // The range test runs only if ReadInt succeeded. Layers 0 and 31 pass, 32 is refused.
      if (ReadInt(value, layer, ctx) && (layer < 0 || layer > 31))
        Report(ctx, value, "layer " + std::to_string(layer) + " is outside 0 to 31");
    } else if (member.key == "transform") {
      CheckTransform(ctx, value);
    } else if (member.key == "template" && instance) {
      // Skipped keys are checked elsewhere: the template path by OutlineInstance, components and
      // children by the outline functions.
      continue;
    } else if ((member.key == "components" || member.key == "children") && !instance) {
      continue;
    } else if (instance && (member.key == "components" || member.key == "children")) {
      Report(*ctx.file, ctx.pointer, member.keyOffset,
             "a template instance takes only template, name, active, layer and transform");
    } else {
      static const std::vector<std::string> keys = {"name", "active", "layer", "transform", "components", "children"};
      Report(*ctx.file, ctx.pointer, member.keyOffset, Unknown("key", member.key, " of an object", keys, "keys"));
    }
  }
  if (!instance && !node.Find("name")) Report(ctx, node, "an object needs a \"name\"");
}

void ContentSession::CheckTransform(ReadContext& ctx, const JsonNode& node) {
  if (!node.IsObject()) {
    Expected(ctx, node, "a transform {\"position\", \"rotation\", \"scale\"}");
    return;
  }
  for (const JsonMember& member : node.members) {
    PointerScope scope(ctx.pointer, member.key);
    if (member.key == "position" || member.key == "rotation" || member.key == "scale") {
      float values[3];
      // The numbers are thrown away; only the check matters. ApplyObjectFields later takes three
      // items from the same list without testing its length.
      ReadVector(member.value, values, 3, ctx, "[x, y, z]");
    } else {
      Report(*ctx.file, ctx.pointer, member.keyOffset,
             Unknown("key", member.key, " of a transform", {"position", "rotation", "scale"}, "keys"));
    }
  }
}

void ContentSession::OutlineObject(ReadContext& ctx, const JsonNode& node, OutlineNode& out) {
  if (!node.IsObject()) {
    Expected(ctx, node, "an object {\"name\": ...} or a template instance {\"template\": path}");
    // Opaque marks a node whose contents are not known. TemplateRoot gives out no root that is
    // marked so.
    out.opaque = true;
    return;
  }
  // The first counter holds the objects written in this file; the second also grows by the
  // contents of instanced templates in WithinObjectLimit.
  ++ctx.file->objects;
  ++ctx.file->expandedObjects;
  if (node.Find("template")) {
    OutlineInstance(ctx, node, out);
    return;
  }
  CheckObjectFields(ctx, node, false);
  if (const JsonNode* name = node.Find("name"); name && name->IsString()) out.name = name->text;

  if (const JsonNode* components = node.Find("components")) OutlineComponents(ctx, *components, out);
  if (const JsonNode* children = node.Find("children")) OutlineObjectList(ctx, *children, "children", out.children);
}

void ContentSession::OutlineObjectList(ReadContext& ctx, const JsonNode& list, std::string_view key,
                                       std::vector<OutlineNode>& out) {
  PointerScope scope(ctx.pointer, key);
  if (!list.IsArray()) {
    Expected(ctx, list, "a list of objects");
    return;
  }
  for (size_t i = 0; i < list.items.size(); ++i) {
    PointerScope item(ctx.pointer, i);
    // An entry that is not an object still gets its opaque node, so positions in the outline match
    // positions in the JSON list.
    OutlineNode node;
    OutlineObject(ctx, list.items[i], node);
    out.push_back(std::move(node));
  }
}

void ContentSession::OutlineComponents(ReadContext& ctx, const JsonNode& components, OutlineNode& out) {
  PointerScope scope(ctx.pointer, "components");
  if (!components.IsArray()) {
    Expected(ctx, components, "a list of components");
  } else {
    for (size_t i = 0; i < components.items.size(); ++i) {
      PointerScope item(ctx.pointer, i);
      const JsonNode& component = components.items[i];
      ++ctx.file->components;
      const TypeInfo* info = nullptr;
      if (!component.IsObject()) {
        Expected(ctx, component, "a component {\"type\": name, ...fields}");
      } else if (const JsonNode* type = component.Find("type"); !type) {
        Report(ctx, component, "a component needs a \"type\"");
      } else {
        PointerScope typeScope(ctx.pointer, "type");
        if (!type->IsString()) {
          Expected(ctx, *type, "the name of a component type");
        } else if (const TypeInfo* found = registry_.FindType(type->text); !found) {
          Report(ctx, *type,
                 Unknown("component type", type->text, "", registry_.TypeNames(TypeCategory::Component), ""));
        } else if (found->category != TypeCategory::Component) {
          Report(ctx, *type, Quote(type->text) + " is an asset type, not a component type");
        } else {
          info = found;
        }
      }
      // A bad component is stored as null rather than dropped, which keeps each index equal to the
      // one in the JSON list.
      out.components.push_back(info);
    }
  }
}

// Links the node to the outline of the template it names, loading and outlining that file first if
// needed. On a failure the error is reported here and the node stays in the outline, opaque, so
// that outlining can go on.
void ContentSession::OutlineInstance(ReadContext& ctx, const JsonNode& node, OutlineNode& out) {
  CheckObjectFields(ctx, node, true);
  const JsonNode* name = node.Find("name");
  bool renamed = name && name->IsString() && IsObjectName(name->text);
  // Assumed until the template has been accepted; the paths that fail leave it set.
  out.opaque = true;
  const JsonNode& templateNode = *node.Find("template");
  PointerScope scope(ctx.pointer, "template");
  if (!CheckPath(ctx, templateNode, "templates")) {
    if (renamed) out.name = name->text;
    return;
  }
  ContentFile* instanced = FindOrLoad(templateNode.text);
  if (!instanced) {
    Report(ctx, templateNode, "no template file " + Quote(templateNode.text));
  } else if (instanced->outlineState == ContentFile::OutlineState::Building) {
    // A file is Building exactly while it is on the stack, so the search finds it. If a holds b
    // and b holds a, the chain reads a, b, a.
    std::vector<std::string> chain;
    auto start = std::find(outlineStack_.begin(), outlineStack_.end(), instanced);
    for (auto it = start; it != outlineStack_.end(); ++it) chain.push_back((*it)->path);
    chain.push_back(instanced->path);
    Report(ctx, templateNode, "template " + Quote(instanced->path) + " contains itself: " + ChainText(chain));
  } else if (OutlineWithinDepth(ctx, templateNode, *instanced) && !instanced->roots.empty()) {
    const OutlineNode& root = instanced->roots.front();
    out.name = root.name;
    out.opaque = root.opaque;
    // The instance points at the shared outline instead of copying it. This relies on a template's
    // roots not changing once its outline is Done.
    out.instanceOf = &root.Shape();
  }
  if (instanced && instanced->usable && !out.instanceOf) {
    // Refused: still named as its file writes it, so that paths through it stay unchecked
    // instead of reported a second time as missing.
    if (const JsonNode* rootName = instanced->document.Root().Find("name"); rootName && rootName->IsString())
      out.name = rootName->text;
  }
  // Comes last so that the instance's own name wins over the template root's, whether or not the
  // template was accepted.
  if (renamed) out.name = name->text;
}

// Tests the templates open above plus the levels below against the limit. Were the limit 3, with a
// holding b and b holding c, c would be reached with two open and add one level, which fits. A
// template inside c would find three open and be refused without being outlined. Scenes on the
// stack do not count.
bool ContentSession::OutlineWithinDepth(ReadContext& ctx, const JsonNode& templateNode, ContentFile& instanced) {
  const auto templatesOpen = std::count_if(outlineStack_.begin(), outlineStack_.end(),
                                           [](const ContentFile* file) { return file->kind == FileKind::Template; });
  // Descend only while there is room, so that a long chain costs no deeper recursion than the limit.
  const bool outlined = instanced.outlineState == ContentFile::OutlineState::Done;
  if (outlined || templatesOpen < kMaxTemplateDepth) {
    EnsureOutline(instanced);
    if (templatesOpen + instanced.templateDepth <= kMaxTemplateDepth) {
      // Remembers the deepest instance along with the depth, so the links lead from file to file
      // down the longest nesting.
      if (ctx.file->templateDepth < 1 + instanced.templateDepth) {
        ctx.file->templateDepth = 1 + instanced.templateDepth;
        ctx.file->deepestInstance = &instanced;
      }
      return WithinObjectLimit(ctx, templateNode, instanced);
    }
  }
  // First the files open now, then the deepest links below the refused template, which give the
  // full chain even when that template was outlined earlier.
  std::vector<std::string> chain;
  for (const ContentFile* open : outlineStack_) chain.push_back(open->path);
  for (const ContentFile* next = &instanced; next; next = next->deepestInstance) chain.push_back(next->path);
  Report(ctx, templateNode,
         "templates nest more than " + std::to_string(kMaxTemplateDepth) + " deep: " + ChainText(chain));
  return false;
}

// A file with one plain object and one instance of a five-object template has counted 2 so far,
// giving 2 + 5 - 1 = 6. A refused copy leaves the count as it was, so later instances are measured
// without it.
bool ContentSession::WithinObjectLimit(ReadContext& ctx, const JsonNode& templateNode, const ContentFile& instanced) {
  // The instance itself is already counted: its copy adds the template's objects but its root.
  const int64_t total = ctx.file->expandedObjects + instanced.expandedObjects - 1;
  if (total <= kMaxExpandedObjects) {
    ctx.file->expandedObjects = total;
    return true;
  }
  Report(ctx, templateNode,
         "with this copy of " + Quote(instanced.path) + " the file would make " + std::to_string(total) +
             " objects, more than " + std::to_string(kMaxExpandedObjects) +
             " (templates holding several instances of each other multiply)");
  return false;
}

// Looks only among files already loaded. Null also covers a template that is unusable, opaque or
// still being outlined.
const OutlineNode* ContentSession::TemplateRoot(const std::string& path) {
  ContentFile* file = FindFile(path);
  if (!file) return nullptr;
  EnsureOutline(*file);
  if (file->roots.empty() || file->roots.front().opaque) return nullptr;
  return &file->roots.front();
}

// Second pass over the tree, reading component bodies. It silently skips whatever the outline pass
// has already reported, and it stops at instances, because a template's components are checked
// with the template's own file.
void ContentSession::CheckComponents(ReadContext& ctx, const JsonNode& object) {
  if (!object.IsObject() || object.Find("template")) return;
  if (const JsonNode* components = object.Find("components"); components && components->IsArray()) {
    PointerScope scope(ctx.pointer, "components");
    for (size_t i = 0; i < components->items.size(); ++i) {
      const JsonNode& component = components->items[i];
      const JsonNode* type = component.IsObject() ? component.Find("type") : nullptr;
      const TypeInfo* info = type && type->IsString() ? registry_.FindType(type->text) : nullptr;
      if (!info || info->category != TypeCategory::Component) continue;
      PointerScope item(ctx.pointer, i);
      ReadBody(*info, component, nullptr, ctx);
    }
  }
  if (const JsonNode* children = object.Find("children"); children && children->IsArray()) {
    PointerScope scope(ctx.pointer, "children");
    for (size_t i = 0; i < children->items.size(); ++i) {
      PointerScope item(ctx.pointer, i);
      CheckComponents(ctx, children->items[i]);
    }
  }
}

// --- Building -------------------------------------------------------------------------------

void ContentSession::ApplyObjectFields(SceneObject& object, const JsonNode& node) {
  // Values are used without testing their kinds, so CheckObjectFields must have accepted them.
  // Keys that are absent change nothing, which lets an instance keep its template's settings.
  if (const JsonNode* name = node.Find("name")) object.SetName(name->text);
  if (const JsonNode* active = node.Find("active")) object.SetActive(active->boolean);
  if (const JsonNode* layer = node.Find("layer"))
    object.SetLayer(layer->isInteger ? static_cast<int>(layer->integer) : static_cast<int>(layer->number));
  if (const JsonNode* transform = node.Find("transform")) {
    auto vector = [](const JsonNode& v) {
      return Vector3(static_cast<float>(v.items[0].number), static_cast<float>(v.items[1].number),
                     static_cast<float>(v.items[2].number));
    };
    Transform& t = object.GetTransform();
    if (const JsonNode* position = transform->Find("position")) t.SetLocalPosition(vector(*position));
    if (const JsonNode* rotation = transform->Find("rotation")) t.SetLocalEulerAngles(vector(*rotation));
    if (const JsonNode* scale = transform->Find("scale")) t.SetLocalScale(vector(*scale));
  }
}

// Creates the objects and empty components; field values wait in pending_. The node must have
// passed checking, since names, types and template files are looked up without tests. The scope
// goes to plain children, while an instance's tree gets a scope of its own.
std::unique_ptr<SceneObject> ContentSession::BuildObject(ContentFile& file, const JsonNode& node, std::string& pointer,
                                                         const std::shared_ptr<LiveScope>& scope) {
  if (const JsonNode* templateNode = node.Find("template")) {
    // Every instance is built anew from the template's JSON. The recursion ends because templates
    // containing themselves were refused while outlining.
    std::unique_ptr<SceneObject> root = BuildTemplateTree(*FindFile(templateNode->text));
    // Applied after the tree is built, so the instance's values replace those from the template's
    // root. NoteOrigin below likewise overwrites the origin recorded for the same root inside the
    // template.
    ApplyObjectFields(*root, node);
    NoteOrigin(root.get(), file, pointer);  // the instance, where its name and place are written
    return root;
  }
  std::unique_ptr<SceneObject> object = SceneObject::CreateDetached(node.Find("name")->text);
  ApplyObjectFields(*object, node);
  NoteOrigin(object.get(), file, pointer);
  if (const JsonNode* components = node.Find("components")) {
    PointerScope scope_(pointer, "components");
    for (size_t i = 0; i < components->items.size(); ++i) {
      PointerScope item(pointer, i);
      const JsonNode& body = components->items[i];
      const TypeInfo* type = registry_.FindType(body.Find("type")->text);
      std::unique_ptr<Component> made = type->makeComponent();
      if (const JsonNode* enabled = body.Find("enabled")) made->SetEnabled(enabled->boolean);
      Component& attached = object->Attach(std::move(made));
      NoteOrigin(&attached, file, pointer);
      // The entry points into the file's JSON and at the attached component, so both must live
      // until Build has filled it. The pointer text is copied because the string changes as the
      // walk goes on.
      pending_.push_back({&body, &attached, type, &file, scope, pointer});
    }
  }
  if (const JsonNode* children = node.Find("children")) {
    PointerScope scope_(pointer, "children");
    for (size_t i = 0; i < children->items.size(); ++i) {
      PointerScope item(pointer, i);
      object->AddChild(BuildObject(file, children->items[i], pointer, scope));
    }
  }
  return object;
}

std::unique_ptr<SceneObject> ContentSession::BuildTemplateTree(ContentFile& file) {
  // Shared ownership matters here: the pending fills of this tree use the scope after this
  // function has returned.
  auto scope = std::make_shared<LiveScope>();
  std::string pointer;
  std::unique_ptr<SceneObject> root = BuildObject(file, file.document.Root(), pointer, scope);
  // Registered under the name from the template's outline, before an instance can rename the root,
  // so the scope keeps the name the template knows.
  scope->roots.emplace_back(file.roots.front().name, root.get());
  return root;
}

// Needs a session whose files were checked without errors. It first creates all assets and object
// trees, then fills in their values, so that a value can refer to something built later in the
// order. Returns null if no scene file is given.
std::unique_ptr<Scene> ContentSession::Build(const ContentFile* sceneFile) {
  building_ = true;
  std::vector<std::pair<ContentFile*, std::shared_ptr<Asset>>> assets;
  for (auto& [path, file] : fresh_) {
    if (file->kind != FileKind::Asset) continue;
    std::shared_ptr<Asset> asset = file->assetType->makeAsset();
    asset->SetName(Stem(path));
    NoteOrigin(asset.get(), *file, "");
    // Added to the library while still empty, so assets can refer to each other whatever order the
    // map puts them in.
    library_.AddAsset(path, asset);
    assets.emplace_back(file.get(), std::move(asset));
  }
  for (auto& [path, file] : fresh_)
    if (file->kind == FileKind::Template) library_.AddTemplate(path, BuildTemplateTree(*file));

  std::unique_ptr<Scene> scene;
  if (sceneFile) {
    // Looked up again by path to get a file that can be changed, as the argument is const.
    ContentFile& file = *FindFile(sceneFile->path);
    scene = std::make_unique<Scene>(Stem(file.path));
    auto scope = std::make_shared<LiveScope>();
    std::vector<std::unique_ptr<SceneObject>> roots;
    if (const JsonNode* objects = file.document.Root().Find("objects")) {
      std::string pointer = "/objects";
      for (size_t i = 0; i < objects->items.size(); ++i) {
        PointerScope item(pointer, i);
        roots.push_back(BuildObject(file, objects->items[i], pointer, scope));
        scope->roots.emplace_back(roots.back()->Name(), roots.back().get());
      }
    }
    // Only ownership moves; the objects keep their addresses, so the pointers in the scope and in
    // pending_ remain valid for the fills below.
    for (auto& root : roots) scene->AddRoot(std::move(root));
  }

  for (auto& [file, asset] : assets) {
    ReadContext ctx;
    ctx.file = file;
    ctx.inAsset = true;
    ReadBody(*file->assetType, file->document.Root(), file->assetType->assetData(*asset), ctx);
  }
  // Restores the place and scope each component was built with, so errors and references are
  // handled as if the walk were still there.
  for (PendingFill& fill : pending_) {
    ReadContext ctx;
    ctx.file = fill.file;
    ctx.pointer = fill.pointer;
    ctx.scope = fill.scope.get();
    ReadBody(*fill.type, *fill.body, fill.type->componentData(*fill.component), ctx);
  }
  // Dropping the entries also releases the scopes they held.
  pending_.clear();
  building_ = false;
  return scene;
}

// Moves templates and assets into the known files, replacing any entry with the same path. Scene
// files are destroyed unless the caller passes a list, and recorded origins point to their file,
// so origins in a scene need that list to be kept.
void ContentSession::Commit(std::vector<std::unique_ptr<ContentFile>>* keptScenes) {
  for (auto& [path, file] : fresh_) {
    if (file->kind != FileKind::Scene)
      known_[path] = std::move(file);
    else if (keptScenes)
      keptScenes->push_back(std::move(file));
  }
  fresh_.clear();
}

void ContentSession::NoteOrigin(const void* built, const ContentFile& file, const std::string& pointer) {
  if (origins_) (*origins_)[built] = {&file, pointer};
}

// Covers only files loaded by this session, so it has to be called before Commit empties fresh_.
// Objects are counted as written, without the copies that instances add.
SessionCounts ContentSession::Counts() const {
  SessionCounts counts;
  for (const auto& [path, file] : fresh_) {
    if (file->kind == FileKind::Scene) ++counts.scenes;
    if (file->kind == FileKind::Template) ++counts.templates;
    if (file->kind == FileKind::Asset) ++counts.assets;
    counts.objects += file->objects;
    counts.components += file->components;
  }
  return counts;
}

}  // namespace engine::content_detail
