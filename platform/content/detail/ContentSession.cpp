#include "platform/content/detail/ContentSession.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/content/WiredEvent.h"
#include "platform/core/Format.h"

namespace engine::content_detail {

namespace {

// Appends a JSON pointer segment for as long as it lives.
class PointerScope {
 public:
  PointerScope(std::string& pointer, std::string_view key) : pointer_(pointer), size_(pointer.size()) {
    AppendPointer(pointer, key);
  }
  PointerScope(std::string& pointer, size_t index) : pointer_(pointer), size_(pointer.size()) {
    AppendPointer(pointer, index);
  }
  ~PointerScope() { pointer_.resize(size_); }
  PointerScope(const PointerScope&) = delete;
  PointerScope& operator=(const PointerScope&) = delete;

 private:
  std::string& pointer_;
  size_t size_;
};

std::string Quote(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string Join(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

std::string Stem(std::string_view path) {
  size_t slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (name.size() > 5 && name.substr(name.size() - 5) == ".json") name.remove_suffix(5);
  return std::string(name);
}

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

// Why `path` is not a content path of a file under `folder`, or "" when it is one.
std::string PathProblem(std::string_view path, std::string_view folder) {
  std::string example = Quote(std::string(folder) + "/name.json");
  std::string prefix = std::string(folder) + "/";
  if (path.rfind(prefix, 0) != 0)
    return "expected a path under " + prefix + " like " + example + ", got " + Quote(path);
  if (path.size() <= 5 || path.substr(path.size() - 5) != ".json")
    return Quote(path) + " does not name a .json file (expected a path like " + example + ")";
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (part.empty() || part == "." || part == ".." || part.find('\\') != std::string_view::npos)
      return Quote(path) + " is not a plain content path (empty, \".\" or \"..\" parts, or \"\\\")";
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return "";
}

bool IsObjectName(const std::string& name) { return !name.empty() && name.find('/') == std::string::npos; }

size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t above = row[j];
      bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) == std::tolower(static_cast<unsigned char>(b[j - 1]));
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// `unknown field "sped" of Probe (did you mean "speed"?)`, or the list of names when none is
// close (when `listLabel` is given).
std::string Unknown(std::string_view what, std::string_view name, std::string_view owner,
                    const std::vector<std::string>& names, std::string_view listLabel) {
  std::string text = "unknown " + std::string(what) + " " + Quote(name) + std::string(owner);
  std::string guess = Suggest(name, names);
  if (!guess.empty()) return text + " (did you mean " + Quote(guess) + "?)";
  if (!listLabel.empty() && !names.empty()) return text + " (" + std::string(listLabel) + ": " + Join(names) + ")";
  return text;
}

std::vector<std::string> FieldNames(const TypeInfo& type) {
  std::vector<std::string> names;
  for (const FieldInfo& field : type.fields) names.push_back(field.name);
  return names;
}

std::string NumberText(const JsonNode& node) {
  return node.isInteger ? std::to_string(node.integer) : ToText(node.number);
}

std::string_view ArgumentDescription(WiredArgumentKind kind) {
  switch (kind) {
    case WiredArgumentKind::Float:
      return "a number";
    case WiredArgumentKind::Int:
      return "a whole number";
    case WiredArgumentKind::Bool:
      return "true or false";
    case WiredArgumentKind::String:
      return "a string";
    case WiredArgumentKind::Asset:
      return "an asset {\"asset\": ...}";
    case WiredArgumentKind::None:
      break;
  }
  return "no";
}

std::string_view ReferenceForm(ValueKind kind) {
  switch (kind) {
    case ValueKind::ComponentRef:
      return "a component reference {\"component\": \"Root/Child\", \"type\": name} or {\"template\": path}";
    case ValueKind::AssetRef:
      return "an asset reference {\"asset\": \"assets/name.json\"}";
    default:
      return "an object reference {\"object\": \"Root/Child\"} or {\"template\": path}";
  }
}

}  // namespace

std::string Suggest(std::string_view name, const std::vector<std::string>& candidates) {
  std::string best;
  size_t bestDistance = std::numeric_limits<size_t>::max();
  for (const std::string& candidate : candidates) {
    size_t distance = EditDistance(name, candidate);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = candidate;
    }
  }
  size_t allowed = std::max<size_t>(1, name.size() / 3);
  return bestDistance <= allowed && bestDistance < name.size() ? best : "";
}

ContentSession::ContentSession(const TypeRegistry& registry, const ContentSource& source, KnownFiles& known,
                               AssetLibrary& library)
    : registry_(registry), source_(source), known_(known), library_(library) {}

// --- Files ----------------------------------------------------------------------------------

ContentFile* ContentSession::FindFile(std::string_view path) const {
  if (auto it = fresh_.find(path); it != fresh_.end()) return it->second.get();
  if (auto it = known_.find(path); it != known_.end()) return it->second.get();
  return nullptr;
}

ContentFile* ContentSession::Load(std::string_view path) {
  FileKind kind;
  if (!KindOfPath(path, kind)) return nullptr;
  std::optional<std::string> text = source_.Read(path);
  if (!text) return nullptr;
  auto file = std::make_unique<ContentFile>();
  file->path = std::string(path);
  file->kind = kind;
  file->document = JsonDocument::Parse(std::move(*text));
  for (const JsonProblem& problem : file->document.Problems())
    Report(*file, problem.pointer, problem.offset, problem.message);
  if (file->document.Ok()) {
    const JsonNode& root = file->document.Root();
    if (!root.IsObject()) {
      Report(*file, "", root.offset, "expected a JSON object at the top of the file, got " +
                                         std::string(Describe(root.kind)));
    } else {
      file->usable = true;
      if (kind == FileKind::Asset) {
        const JsonNode* type = root.Find("type");
        const TypeInfo* info = type && type->IsString() ? registry_.FindType(type->text) : nullptr;
        if (info && info->category == TypeCategory::Asset) file->assetType = info;
      }
    }
  }
  ContentFile* loaded = file.get();
  fresh_.emplace(loaded->path, std::move(file));
  queue_.push_back(loaded);
  return loaded;
}

ContentFile* ContentSession::FindOrLoad(std::string_view path) {
  if (ContentFile* file = FindFile(path)) return file;
  return Load(path);
}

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

void ContentSession::CheckAll() {
  for (size_t i = 0; i < queue_.size(); ++i) CheckFile(*queue_[i]);
  queue_.clear();
  CheckAssetCycles();
}

void ContentSession::CheckFile(ContentFile& file) {
  if (file.checked) return;
  file.checked = true;
  if (!file.usable) return;
  const JsonNode& root = file.document.Root();
  ReadContext ctx;
  ctx.file = &file;
  switch (file.kind) {
    case FileKind::Scene: {
      for (const JsonMember& member : root.members)
        if (member.key != "objects")
          Report(file, "/" + member.key, member.keyOffset, "unknown key " + Quote(member.key) + " (a scene has \"objects\")");
      EnsureOutline(file);
      const JsonNode* objects = root.Find("objects");
      if (!objects || !objects->IsArray()) return;
      ctx.outline = &file.roots;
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
      if (const TypeInfo* info = CheckAssetType(ctx, root)) ReadBody(*info, root, nullptr, ctx);
      break;
    }
  }
}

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
      if (!target) continue;
      Mark mark = marks[target];
      if (mark == Mark::Active) {
        std::string chain;
        auto start = std::find(path.begin(), path.end(), target);
        for (auto it = start; it != path.end(); ++it) chain += (*it)->path + " -> ";
        chain += target->path;
        Report(file, edge.pointer, edge.offset, "asset " + Quote(target->path) + " refers to itself: " + chain);
      } else if (mark == Mark::None) {
        visit(*target);
      }
    }
    path.pop_back();
    marks[&file] = Mark::Done;
  };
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
  if (file.outlineState != ContentFile::OutlineState::None || !file.usable) return;
  file.outlineState = ContentFile::OutlineState::Building;
  outlineStack_.push_back(&file);
  ReadContext ctx;
  ctx.file = &file;
  const JsonNode& root = file.document.Root();
  if (file.kind == FileKind::Scene) {
    if (const JsonNode* objects = root.Find("objects")) {
      PointerScope objectsScope(ctx.pointer, "objects");
      if (!objects->IsArray()) {
        Expected(ctx, *objects, "a list of objects");
      } else {
        for (size_t i = 0; i < objects->items.size(); ++i) {
          PointerScope item(ctx.pointer, i);
          OutlineNode node;
          OutlineObject(ctx, objects->items[i], node);
          file.roots.push_back(std::move(node));
        }
      }
    }
  } else if (file.kind == FileKind::Template) {
    OutlineNode node;
    OutlineObject(ctx, root, node);
    file.roots.push_back(std::move(node));
  }
  outlineStack_.pop_back();
  file.outlineState = ContentFile::OutlineState::Done;
}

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
      if (ReadInt(value, layer, ctx) && (layer < 0 || layer > 31))
        Report(ctx, value, "layer " + std::to_string(layer) + " is outside 0 to 31");
    } else if (member.key == "transform") {
      CheckTransform(ctx, value);
    } else if (member.key == "template" && instance) {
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
    out.opaque = true;
    return;
  }
  ++ctx.file->objects;
  if (node.Find("template")) {
    OutlineInstance(ctx, node, out);
    return;
  }
  CheckObjectFields(ctx, node, false);
  if (const JsonNode* name = node.Find("name"); name && name->IsString()) out.name = name->text;

  if (const JsonNode* components = node.Find("components")) {
    PointerScope scope(ctx.pointer, "components");
    if (!components->IsArray()) {
      Expected(ctx, *components, "a list of components");
    } else {
      for (size_t i = 0; i < components->items.size(); ++i) {
        PointerScope item(ctx.pointer, i);
        const JsonNode& component = components->items[i];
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
            Report(ctx, *type, Unknown("component type", type->text, "", registry_.TypeNames(TypeCategory::Component), ""));
          } else if (found->category != TypeCategory::Component) {
            Report(ctx, *type, Quote(type->text) + " is an asset type, not a component type");
          } else {
            info = found;
          }
        }
        out.components.push_back(info);
      }
    }
  }
  if (const JsonNode* children = node.Find("children")) {
    PointerScope scope(ctx.pointer, "children");
    if (!children->IsArray()) {
      Expected(ctx, *children, "a list of objects");
    } else {
      for (size_t i = 0; i < children->items.size(); ++i) {
        PointerScope item(ctx.pointer, i);
        OutlineNode child;
        OutlineObject(ctx, children->items[i], child);
        out.children.push_back(std::move(child));
      }
    }
  }
}

void ContentSession::OutlineInstance(ReadContext& ctx, const JsonNode& node, OutlineNode& out) {
  CheckObjectFields(ctx, node, true);
  const JsonNode* name = node.Find("name");
  bool renamed = name && name->IsString() && IsObjectName(name->text);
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
    std::string chain;
    auto start = std::find(outlineStack_.begin(), outlineStack_.end(), instanced);
    for (auto it = start; it != outlineStack_.end(); ++it) chain += (*it)->path + " -> ";
    chain += instanced->path;
    Report(ctx, templateNode, "template " + Quote(instanced->path) + " contains itself: " + chain);
  } else {
    EnsureOutline(*instanced);
    if (!instanced->roots.empty()) out = instanced->roots.front();
  }
  if (renamed) out.name = name->text;
}

const OutlineNode* ContentSession::TemplateRoot(const std::string& path) {
  ContentFile* file = FindFile(path);
  if (!file) return nullptr;
  EnsureOutline(*file);
  if (file->roots.empty() || file->roots.front().opaque) return nullptr;
  return &file->roots.front();
}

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

// --- Values ---------------------------------------------------------------------------------

void ContentSession::ReadBody(const TypeInfo& type, const JsonNode& body, void* target, ReadContext& ctx) {
  for (const JsonMember& member : body.members) {
    if (type.category != TypeCategory::Record && member.key == "type") continue;
    if (type.category == TypeCategory::Component && member.key == "enabled") {
      if (member.value.kind != JsonNode::Kind::Bool) {
        PointerScope scope(ctx.pointer, member.key);
        Expected(ctx, member.value, "true or false");
      }
      continue;
    }
    const FieldInfo* field = type.FindField(member.key);
    if (!field) {
      PointerScope scope(ctx.pointer, member.key);
      Report(*ctx.file, ctx.pointer, member.keyOffset,
             Unknown("field", member.key, " of " + type.name, FieldNames(type), "fields"));
      continue;
    }
    PointerScope scope(ctx.pointer, member.key);
    ReadValue(*field->type, member.value, target ? field->address(target) : nullptr, ctx, field->required, field->name);
  }
  for (const FieldInfo& field : type.fields)
    if (field.required && !body.Find(field.name))
      Report(ctx, body, "missing required reference " + Quote(field.name) + " of " + type.name);
}

bool ContentSession::ReadInt(const JsonNode& node, int32_t& out, ReadContext& ctx) {
  if (!node.IsNumber()) {
    Expected(ctx, node, "a whole number");
    return false;
  }
  if (!node.isInteger && (!std::isfinite(node.number) || std::floor(node.number) != node.number)) {
    Report(ctx, node, "expected a whole number, got " + NumberText(node));
    return false;
  }
  double value = node.isInteger ? static_cast<double>(node.integer) : node.number;
  bool fits = node.isInteger ? node.integer >= std::numeric_limits<int32_t>::min() &&
                                   node.integer <= std::numeric_limits<int32_t>::max()
                             : value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
  if (!fits) {
    Report(ctx, node, "whole number " + NumberText(node) + " is out of range for a 32-bit integer");
    return false;
  }
  out = node.isInteger ? static_cast<int32_t>(node.integer) : static_cast<int32_t>(value);
  return true;
}

bool ContentSession::ReadFloat(const JsonNode& node, float& out, ReadContext& ctx) {
  if (!node.IsNumber()) {
    Expected(ctx, node, "a number");
    return false;
  }
  if (!std::isfinite(node.number) || std::fabs(node.number) > FLT_MAX) {
    Report(ctx, node, "number " + NumberText(node) + " is out of range for a 32-bit float");
    return false;
  }
  out = static_cast<float>(node.number);
  return true;
}

void ContentSession::ReadVector(const JsonNode& node, float* out, int size, ReadContext& ctx, std::string_view what) {
  if (!node.IsArray()) {
    Expected(ctx, node, what);
    return;
  }
  if (node.items.size() != static_cast<size_t>(size)) {
    Report(ctx, node, "expected " + std::string(what) + ", got a list of " + std::to_string(node.items.size()) +
                          (node.items.size() == 1 ? " value" : " values"));
    return;
  }
  for (int i = 0; i < size; ++i) {
    PointerScope item(ctx.pointer, static_cast<size_t>(i));
    ReadFloat(node.items[static_cast<size_t>(i)], out[i], ctx);
  }
}

void ContentSession::ReadColor(const JsonNode& node, Color* out, ReadContext& ctx) {
  Color color;
  if (node.IsString()) {
    const std::string& text = node.text;
    bool hex = (text.size() == 7 || text.size() == 9) && text[0] == '#' &&
               std::all_of(text.begin() + 1, text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
    if (!hex) {
      Report(ctx, node, Quote(text) + " is not a colour \"#rrggbb\" or \"#rrggbbaa\"");
      return;
    }
    auto channel = [&](size_t at) {
      return static_cast<float>(std::strtol(text.substr(at, 2).c_str(), nullptr, 16)) / 255.0f;
    };
    color = {channel(1), channel(3), channel(5), text.size() == 9 ? channel(7) : 1.0f};
  } else if (node.IsArray() && (node.items.size() == 3 || node.items.size() == 4)) {
    float values[4] = {1, 1, 1, 1};
    bool ok = true;
    for (size_t i = 0; i < node.items.size(); ++i) {
      PointerScope item(ctx.pointer, i);
      ok = ReadFloat(node.items[i], values[i], ctx) && ok;
    }
    if (!ok) return;
    color = {values[0], values[1], values[2], values[3]};
  } else {
    Expected(ctx, node, "a colour [r, g, b], [r, g, b, a] or \"#rrggbb\"");
    return;
  }
  if (out) *out = color;
}

void ContentSession::ReadCurve(const JsonNode& node, AnimationCurve* out, ReadContext& ctx) {
  if (!node.IsArray()) {
    Expected(ctx, node, "a curve: a list of keys {\"time\": t, \"value\": v}");
    return;
  }
  std::vector<Keyframe> keys;
  for (size_t i = 0; i < node.items.size(); ++i) {
    PointerScope item(ctx.pointer, i);
    const JsonNode& key = node.items[i];
    if (!key.IsObject()) {
      Expected(ctx, key, "a key {\"time\": t, \"value\": v, \"inTangent\": s, \"outTangent\": s}");
      continue;
    }
    Keyframe keyframe;
    for (const JsonMember& member : key.members) {
      PointerScope scope(ctx.pointer, member.key);
      const JsonNode& value = member.value;
      if (member.key == "time") {
        ReadFloat(value, keyframe.time, ctx);
      } else if (member.key == "value") {
        ReadFloat(value, keyframe.value, ctx);
      } else if (member.key == "inTangent" || member.key == "outTangent") {
        float& tangent = member.key == "inTangent" ? keyframe.inTangent : keyframe.outTangent;
        if (value.IsString() && (value.text == "Infinity" || value.text == "-Infinity"))
          tangent = value.text == "Infinity" ? std::numeric_limits<float>::infinity()
                                             : -std::numeric_limits<float>::infinity();
        else if (value.IsString())
          Report(ctx, value, "expected a number, \"Infinity\" or \"-Infinity\", got " + Quote(value.text));
        else
          ReadFloat(value, tangent, ctx);
      } else {
        Report(*ctx.file, ctx.pointer, member.keyOffset,
               Unknown("key", member.key, " of a curve key", {"time", "value", "inTangent", "outTangent"}, "keys"));
      }
    }
    if (!key.Find("time") || !key.Find("value")) Report(ctx, key, "a curve key needs \"time\" and \"value\"");
    keys.push_back(keyframe);
  }
  if (out) *out = AnimationCurve(std::move(keys));
}

void ContentSession::ReadEnum(const ValueType& type, const JsonNode& node, void* target, ReadContext& ctx) {
  const EnumInfo* info = registry_.FindEnum(type.cppType);
  if (!info) {
    Report(ctx, node, "enumeration " + ReadableTypeName(type.cppType.name()) + " is not registered");
    return;
  }
  if (!node.IsString()) {
    Expected(ctx, node, "a " + info->name + " name");
    return;
  }
  const auto* entry = info->Find(node.text);
  if (!entry) {
    std::vector<std::string> names;
    for (const auto& e : info->entries) names.push_back(e.first);
    std::string guess = Suggest(node.text, names);
    Report(ctx, node, Quote(node.text) + " is not a " + info->name + " name (" +
                          (guess.empty() ? "names: " + Join(names) : "did you mean " + Quote(guess) + "?") + ")");
    return;
  }
  if (target) type.setEnum(target, entry->second);
}

void ContentSession::ReadValue(const ValueType& type, const JsonNode& node, void* target, ReadContext& ctx,
                               bool required, const std::string& fieldName) {
  switch (type.kind) {
    case ValueKind::Bool:
      if (node.kind != JsonNode::Kind::Bool)
        Expected(ctx, node, "true or false");
      else if (target)
        *static_cast<bool*>(target) = node.boolean;
      break;
    case ValueKind::Int: {
      int32_t value = 0;
      if (ReadInt(node, value, ctx) && target) *static_cast<int32_t*>(target) = value;
      break;
    }
    case ValueKind::Float: {
      float value = 0;
      if (ReadFloat(node, value, ctx) && target) *static_cast<float*>(target) = value;
      break;
    }
    case ValueKind::String:
      if (!node.IsString())
        Expected(ctx, node, "a string");
      else if (target)
        *static_cast<std::string*>(target) = node.text;
      break;
    case ValueKind::Enum:
      ReadEnum(type, node, target, ctx);
      break;
    case ValueKind::Vector2: {
      float values[2] = {0, 0};
      size_t before = errors_.size();
      ReadVector(node, values, 2, ctx, "[x, y]");
      if (target && errors_.size() == before) *static_cast<Vector2*>(target) = Vector2(values[0], values[1]);
      break;
    }
    case ValueKind::Vector3: {
      float values[3] = {0, 0, 0};
      size_t before = errors_.size();
      ReadVector(node, values, 3, ctx, "[x, y, z]");
      if (target && errors_.size() == before) *static_cast<Vector3*>(target) = Vector3(values[0], values[1], values[2]);
      break;
    }
    case ValueKind::Color:
      ReadColor(node, static_cast<Color*>(target), ctx);
      break;
    case ValueKind::Curve:
      ReadCurve(node, static_cast<AnimationCurve*>(target), ctx);
      break;
    case ValueKind::List:
      if (!node.IsArray()) {
        Expected(ctx, node, "a list");
        break;
      }
      if (target) type.listReset(target, node.items.size());
      for (size_t i = 0; i < node.items.size(); ++i) {
        PointerScope item(ctx.pointer, i);
        ReadValue(*type.element, node.items[i], target ? type.listAt(target, i) : nullptr, ctx, required, fieldName);
      }
      break;
    case ValueKind::Record: {
      const TypeInfo* record = registry_.FindType(type.cppType);
      if (!record || record->category != TypeCategory::Record) {
        Report(ctx, node, "record type " + ReadableTypeName(type.cppType.name()) + " is not registered");
        break;
      }
      if (!node.IsObject()) {
        Expected(ctx, node, "a " + record->name + " record {field: value, ...}");
        break;
      }
      ReadBody(*record, node, target, ctx);
      break;
    }
    case ValueKind::ObjectRef:
    case ValueKind::TransformRef:
    case ValueKind::ComponentRef:
      ReadHandle(type, node, target, ctx, required, fieldName);
      break;
    case ValueKind::AssetRef:
      ReadAssetReference(type, node, target, ctx, required, fieldName);
      break;
    case ValueKind::WiredEvent:
      ReadWiredEvent(node, static_cast<WiredEvent*>(target), ctx);
      break;
  }
}

// --- References -----------------------------------------------------------------------------

const OutlineNode* ContentSession::FindOutline(const std::vector<OutlineNode>& roots, std::string_view path,
                                               bool& unknown, std::string& problem) const {
  unknown = false;
  const std::vector<OutlineNode>* level = &roots;
  const OutlineNode* current = nullptr;
  size_t start = 0;
  while (true) {
    size_t slash = path.find('/', start);
    std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (part.empty()) {
      problem = Quote(path) + " is not a path of object names like \"Root/Child\"";
      return nullptr;
    }
    if (current && current->opaque) {
      unknown = true;
      return nullptr;
    }
    const OutlineNode* match = nullptr;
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
    level = &match->children;
    if (slash == std::string_view::npos) return current;
    start = slash + 1;
  }
}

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
  for (size_t i = 0; i < types.size(); ++i) {
    const TypeInfo* type = types[i];
    if (!type || (!typeName.empty() && type->name != typeName)) continue;
    const Component* prototype = type->ComponentPrototype();
    if (prototype && field.acceptsComponent(*prototype)) return static_cast<int>(i);
  }
  return -1;
}

std::vector<const TypeInfo*> ContentSession::LiveTypes(const SceneObject& object) const {
  std::vector<const TypeInfo*> types;
  for (const auto& component : object.Components()) types.push_back(registry_.FindType(std::type_index(typeid(*component))));
  return types;
}

void ContentSession::ReadHandle(const ValueType& type, const JsonNode& node, void* target, ReadContext& ctx,
                                bool required, const std::string& fieldName) {
  auto setObject = [&](SceneObject* object, int componentIndex) {
    if (!target) return;
    if (type.kind == ValueKind::ObjectRef)
      *static_cast<ObjectRef*>(target) = ObjectRef(object);
    else if (type.kind == ValueKind::TransformRef)
      *static_cast<TransformRef*>(target) = object ? TransformRef(&object->GetTransform()) : TransformRef();
    else
      type.setComponent(target, object && componentIndex >= 0
                                    ? object->Components()[static_cast<size_t>(componentIndex)].get()
                                    : nullptr);
  };
  if (node.IsNull()) {
    if (required) Report(ctx, node, "required reference " + Quote(fieldName) + " is null");
    setObject(nullptr, -1);
    return;
  }
  if (!node.IsObject()) {
    Expected(ctx, node, ReferenceForm(type.kind));
    return;
  }
  bool component = type.kind == ValueKind::ComponentRef;
  const JsonNode* pathNode = nullptr;
  const JsonNode* templateNode = nullptr;
  const JsonNode* typeNode = nullptr;
  bool shapeOk = true;
  for (const JsonMember& member : node.members) {
    if (member.key == (component ? "component" : "object")) {
      pathNode = &member.value;
    } else if (member.key == "template") {
      templateNode = &member.value;
    } else if (member.key == "type" && component) {
      typeNode = &member.value;
    } else {
      std::string message;
      if (member.key == "component")
        message = "expected " + std::string(ReferenceForm(type.kind)) + ": {\"component\": ...} refers to a component";
      else if (member.key == "object")
        message = "expected " + std::string(ReferenceForm(type.kind)) + ": {\"object\": ...} refers to an object";
      else if (member.key == "asset")
        message = "expected " + std::string(ReferenceForm(type.kind)) + ": {\"asset\": ...} refers to a data asset";
      else
        message = "unexpected key " + Quote(member.key) + " in " + std::string(ReferenceForm(type.kind));
      PointerScope scope(ctx.pointer, member.key);
      Report(*ctx.file, ctx.pointer, member.keyOffset, message);
      shapeOk = false;
    }
  }
  if (!shapeOk) return;
  if ((pathNode != nullptr) == (templateNode != nullptr)) {
    Expected(ctx, node, ReferenceForm(type.kind));
    return;
  }

  std::string typeName;
  if (typeNode) {
    PointerScope scope(ctx.pointer, "type");
    if (!typeNode->IsString()) {
      Expected(ctx, *typeNode, "the name of a component type");
      return;
    }
    const TypeInfo* info = registry_.FindType(typeNode->text);
    if (!info || info->category != TypeCategory::Component) {
      Report(ctx, *typeNode, Unknown("component type", typeNode->text, "", registry_.TypeNames(TypeCategory::Component), ""));
      return;
    }
    const Component* prototype = info->ComponentPrototype();
    if (!prototype || !type.acceptsComponent(*prototype)) {
      Report(ctx, *typeNode, "a " + info->name + " is not a " + type.targetName);
      return;
    }
    typeName = info->name;
  }
  std::string wanted = typeName.empty() ? "component that is a " + type.targetName : typeName + " component";

  if (pathNode) {
    PointerScope scope(ctx.pointer, component ? "component" : "object");
    if (ctx.inAsset) {
      Report(ctx, *pathNode, "a data asset cannot refer to objects of a scene; refer to a template with {\"template\": path}");
      return;
    }
    if (!pathNode->IsString()) {
      Expected(ctx, *pathNode, "a path of object names \"Root/Child\"");
      return;
    }
    const std::string& path = pathNode->text;
    if (building_) {
      SceneObject* object = FindLive(*ctx.scope, path);
      int index = component && object ? PickComponent(LiveTypes(*object), type, typeName) : -1;
      setObject(object, index);
      return;
    }
    bool unknown = false;
    std::string problem;
    const OutlineNode* found = FindOutline(*ctx.outline, path, unknown, problem);
    if (!problem.empty()) {
      Report(ctx, *pathNode, problem);
    } else if (!found && !unknown) {
      Report(ctx, *pathNode, "no object " + Quote(path) + " in this file");
    } else if (found && component && !found->opaque && PickComponent(found->components, type, typeName) < 0) {
      Report(ctx, *pathNode, "object " + Quote(path) + " has no " + wanted);
    }
    return;
  }

  PointerScope scope(ctx.pointer, "template");
  if (!CheckPath(ctx, *templateNode, "templates")) return;
  const std::string& path = templateNode->text;
  if (building_) {
    SceneObject* root = library_.FindTemplate(path).Get();
    int index = component && root ? PickComponent(LiveTypes(*root), type, typeName) : -1;
    setObject(root, index);
    return;
  }
  if (!FindOrLoad(path)) {
    Report(ctx, *templateNode, "no template file " + Quote(path));
    return;
  }
  const OutlineNode* root = TemplateRoot(path);
  if (root && component && PickComponent(root->components, type, typeName) < 0)
    Report(ctx, *templateNode, "the root of template " + Quote(path) + " has no " + wanted);
}

void ContentSession::ReadAssetReference(const ValueType& type, const JsonNode& node, void* target, ReadContext& ctx,
                                        bool required, const std::string& fieldName) {
  if (node.IsNull()) {
    if (required) Report(ctx, node, "required reference " + Quote(fieldName) + " is null");
    if (target) type.setAsset(target, nullptr);
    return;
  }
  const JsonNode* asset = node.IsObject() ? node.Find("asset") : nullptr;
  if (!asset) {
    Expected(ctx, node, "an asset reference {\"asset\": \"assets/name.json\"} or an inline asset {\"asset\": {\"type\": ...}}");
    return;
  }
  bool shapeOk = true;
  for (const JsonMember& member : node.members) {
    if (member.key == "asset") continue;
    PointerScope scope(ctx.pointer, member.key);
    Report(*ctx.file, ctx.pointer, member.keyOffset, "unexpected key " + Quote(member.key) + " in an asset reference");
    shapeOk = false;
  }
  if (!shapeOk) return;
  std::shared_ptr<Asset> made = ReadAsset(*asset, type.acceptsAsset, type.targetName, ctx);
  if (target) type.setAsset(target, made);
}

std::shared_ptr<Asset> ContentSession::ReadAsset(const JsonNode& value, bool (*accepts)(const Asset&),
                                                 const std::string& expectedName, ReadContext& ctx) {
  PointerScope scope(ctx.pointer, "asset");
  if (value.IsString()) {
    if (!CheckPath(ctx, value, "assets")) return nullptr;
    if (building_) return library_.FindAsset(value.text);
    ContentFile* file = FindOrLoad(value.text);
    if (!file) {
      Report(ctx, value, "no asset file " + Quote(value.text));
      return nullptr;
    }
    if (file->assetType) {
      const Asset* prototype = file->assetType->AssetPrototype();
      if (!prototype || !accepts(*prototype))
        Report(ctx, value, "asset " + Quote(value.text) + " is a " + file->assetType->name + ", not a " + expectedName);
    }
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
    Report(ctx, *value.Find("type"), "a " + info->name + " is not a " + expectedName);
    return nullptr;
  }
  bool wasInAsset = ctx.inAsset;
  ctx.inAsset = true;
  std::shared_ptr<Asset> made;
  if (building_) {
    made = info->makeAsset();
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
    if (std::find(keys.begin(), keys.end(), member.key) != keys.end()) continue;
    PointerScope scope(ctx.pointer, member.key);
    Report(*ctx.file, ctx.pointer, member.keyOffset, Unknown("key", member.key, " of a call", keys, "keys"));
  }
  const JsonNode* objectNode = node.Find("object");
  const JsonNode* sceneNode = node.Find("scene");
  const JsonNode* componentNode = node.Find("component");
  const JsonNode* operationNode = node.Find("operation");
  const JsonNode* argumentNode = node.Find("argument");

  const TypeInfo* info = nullptr;
  if (!componentNode) {
    Report(ctx, node, "a call needs \"component\": the type of the target's component");
  } else {
    PointerScope scope(ctx.pointer, "component");
    if (!componentNode->IsString()) {
      Expected(ctx, *componentNode, "the name of a component type");
    } else {
      info = registry_.FindType(componentNode->text);
      if (!info || info->category != TypeCategory::Component) {
        Report(ctx, *componentNode,
               Unknown("component type", componentNode->text, "", registry_.TypeNames(TypeCategory::Component), ""));
        info = nullptr;
      }
    }
  }
  std::shared_ptr<const WiredOperation> operation;
  if (!operationNode) {
    Report(ctx, node, "a call needs \"operation\": the name of the operation to run");
  } else {
    PointerScope scope(ctx.pointer, "operation");
    if (!operationNode->IsString()) {
      Expected(ctx, *operationNode, "the name of an operation");
    } else if (info) {
      operation = info->FindOperation(operationNode->text);
      if (!operation) {
        std::vector<std::string> names;
        for (const auto& op : info->operations) names.push_back(op->name);
        std::string guess = Suggest(operationNode->text, names);
        std::string hint = guess.empty() ? (names.empty() ? info->name + " has no wired operations" : "operations: " + Join(names))
                                         : "did you mean " + Quote(guess) + "?";
        Report(ctx, *operationNode, info->name + " has no operation " + Quote(operationNode->text) + " (" + hint + ")");
      }
    }
  }
  WiredCall call;
  if (operation) ReadArgument(*operation, argumentNode, node, call.argument, ctx);

  if ((objectNode != nullptr) == (sceneNode != nullptr)) {
    Report(ctx, node, objectNode ? "a call has either \"object\" or \"scene\", not both"
                                 : "a call needs its target: \"object\" (a path in this file) or \"scene\" (a path in the scene)");
    return;
  }
  if (objectNode) {
    PointerScope scope(ctx.pointer, "object");
    if (ctx.inAsset) {
      Report(ctx, *objectNode, "a data asset cannot refer to objects; use \"scene\" for an object of the scene");
      return;
    }
    if (!objectNode->IsString()) {
      Expected(ctx, *objectNode, "a path of object names \"Root/Child\"");
      return;
    }
    if (building_) {
      call.target = ObjectRef(FindLive(*ctx.scope, objectNode->text));
    } else {
      bool unknown = false;
      std::string problem;
      const OutlineNode* found = FindOutline(*ctx.outline, objectNode->text, unknown, problem);
      if (!problem.empty()) {
        Report(ctx, *objectNode, problem);
      } else if (!found && !unknown) {
        Report(ctx, *objectNode, "no object " + Quote(objectNode->text) + " in this file");
      } else if (found && !found->opaque && operation) {
        bool has = std::any_of(found->components.begin(), found->components.end(), [&](const TypeInfo* t) {
          const Component* prototype = t ? t->ComponentPrototype() : nullptr;
          return prototype && operation->accepts(*prototype);
        });
        if (!has) Report(ctx, *objectNode, "object " + Quote(objectNode->text) + " has no " + operation->componentType + " component");
      }
    }
  } else {
    PointerScope scope(ctx.pointer, "scene");
    if (!sceneNode->IsString() || sceneNode->text.empty()) {
      Expected(ctx, *sceneNode, "the path of an object in the scene \"Root/Child\"");
      return;
    }
    call.scenePath = sceneNode->text;
  }
  if (building_ && target && operation) {
    call.operation = operation;
    target->AddCall(std::move(call));
  }
}

bool ContentSession::ReadArgument(const WiredOperation& operation, const JsonNode* node, const JsonNode& call,
                                  WiredArgument& argument, ReadContext& ctx) {
  std::string label = operation.componentType + "." + operation.name;
  argument.kind = operation.argument;
  if (operation.argument == WiredArgumentKind::None) {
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
      if (!asset || node->members.size() != 1) {
        Expected(ctx, *node, "an asset argument {\"asset\": \"assets/name.json\"}");
        return false;
      }
      size_t before = errors_.size();
      argument.asset = ReadAsset(*asset, operation.acceptsAsset, operation.assetTypeName, ctx);
      return errors_.size() == before;
    }
    case WiredArgumentKind::None:
      break;
  }
  return true;
}

// --- Building -------------------------------------------------------------------------------

void ContentSession::ApplyObjectFields(SceneObject& object, const JsonNode& node) {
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

std::unique_ptr<SceneObject> ContentSession::BuildObject(ContentFile& file, const JsonNode& node, std::string& pointer,
                                                         const std::shared_ptr<LiveScope>& scope) {
  if (const JsonNode* templateNode = node.Find("template")) {
    std::unique_ptr<SceneObject> root = BuildTemplateTree(*FindFile(templateNode->text));
    ApplyObjectFields(*root, node);
    return root;
  }
  std::unique_ptr<SceneObject> object = SceneObject::CreateDetached(node.Find("name")->text);
  ApplyObjectFields(*object, node);
  if (const JsonNode* components = node.Find("components")) {
    PointerScope scope_(pointer, "components");
    for (size_t i = 0; i < components->items.size(); ++i) {
      PointerScope item(pointer, i);
      const JsonNode& body = components->items[i];
      const TypeInfo* type = registry_.FindType(body.Find("type")->text);
      std::unique_ptr<Component> made = type->makeComponent();
      if (const JsonNode* enabled = body.Find("enabled")) made->SetEnabled(enabled->boolean);
      Component& attached = object->Attach(std::move(made));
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
  auto scope = std::make_shared<LiveScope>();
  std::string pointer;
  std::unique_ptr<SceneObject> root = BuildObject(file, file.document.Root(), pointer, scope);
  scope->roots.emplace_back(file.roots.front().name, root.get());
  return root;
}

std::unique_ptr<Scene> ContentSession::Build(const ContentFile* sceneFile) {
  building_ = true;
  std::vector<std::pair<ContentFile*, std::shared_ptr<Asset>>> assets;
  for (auto& [path, file] : fresh_) {
    if (file->kind != FileKind::Asset) continue;
    std::shared_ptr<Asset> asset = file->assetType->makeAsset();
    asset->SetName(Stem(path));
    library_.AddAsset(path, asset);
    assets.emplace_back(file.get(), std::move(asset));
  }
  for (auto& [path, file] : fresh_)
    if (file->kind == FileKind::Template) library_.AddTemplate(path, BuildTemplateTree(*file));

  std::unique_ptr<Scene> scene;
  if (sceneFile) {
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
    for (auto& root : roots) scene->AddRoot(std::move(root));
  }

  for (auto& [file, asset] : assets) {
    ReadContext ctx;
    ctx.file = file;
    ctx.inAsset = true;
    ReadBody(*file->assetType, file->document.Root(), file->assetType->assetData(*asset), ctx);
  }
  for (PendingFill& fill : pending_) {
    ReadContext ctx;
    ctx.file = fill.file;
    ctx.pointer = fill.pointer;
    ctx.scope = fill.scope.get();
    ReadBody(*fill.type, *fill.body, fill.type->componentData(*fill.component), ctx);
  }
  pending_.clear();
  building_ = false;
  return scene;
}

void ContentSession::Commit() {
  for (auto& [path, file] : fresh_)
    if (file->kind != FileKind::Scene) known_[path] = std::move(file);
  fresh_.clear();
}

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
