#pragma once
// One load or validation: reads the files it needs, checks all of them (collecting every error),
// and only when there is none builds assets, templates and the scene. Private to the loader.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/content/AssetLibrary.h"
#include "platform/content/ContentError.h"
#include "platform/content/ContentSource.h"
#include "platform/content/TypeRegistry.h"
#include "platform/content/detail/JsonDocument.h"
#include "platform/core/Scene.h"

namespace engine::content_detail {

enum class FileKind { Scene, Template, Asset };

/// How many template files deep instances may nest: a template counts 1, and each instance
/// inside it adds the depth of the template it names. Deeper chains are refused, naming them.
inline constexpr int kMaxTemplateDepth = 32;

/// How many objects one scene or template may make once every instance in it is copied out.
/// Nesting is bounded, but each level may hold several instances of the next: without this a
/// few small files could ask for billions of objects.
inline constexpr int64_t kMaxExpandedObjects = 100000;

/// The shape of an object tree as content describes it: enough to check paths and component
/// references before anything exists.
struct OutlineNode {
  std::string name;
  /// The component types in order; nullptr for a type the registry does not know.
  std::vector<const TypeInfo*> components;
  std::vector<OutlineNode> children;
  /// A template instance: the outline of the template's root, shared instead of copied (only
  /// the name is the instance's own). It belongs to a file that outlives this node.
  const OutlineNode* instanceOf = nullptr;
  /// The contents are unknown (a missing, self-containing or too deep template): references
  /// into it are not checked, since their error would only repeat the one already reported.
  bool opaque = false;

  /// The node whose components and children this object has: the template's, for an instance.
  const OutlineNode& Shape() const { return instanceOf ? *instanceOf : *this; }
};

/// A reference from an asset file to another asset file (cycles are refused).
struct AssetEdge {
  std::string target;
  std::string pointer;
  size_t offset = 0;
};

/// One content file taking part in a load.
struct ContentFile {
  std::string path;
  FileKind kind = FileKind::Scene;
  JsonDocument document;
  /// Parsed, with a top-level object.
  bool usable = false;
  enum class OutlineState { None, Building, Done } outlineState = OutlineState::None;
  /// Scenes: the root objects; templates: the one root.
  std::vector<OutlineNode> roots;
  /// Templates, once outlined: how many template files deep its instances nest, itself
  /// included, and the template its deepest chain goes through next (none when 1).
  int templateDepth = 0;
  const ContentFile* deepestInstance = nullptr;
  /// Assets: the type "type" names, when it is a registered asset type.
  const TypeInfo* assetType = nullptr;
  std::vector<AssetEdge> assetEdges;
  bool checked = false;
  int objects = 0;
  int components = 0;
  /// Once outlined: the objects a copy of the file makes, every instance in it copied out.
  int64_t expandedObjects = 0;
};

/// Files of earlier loads that were built, kept so later loads can check references to them.
using KnownFiles = std::map<std::string, std::unique_ptr<ContentFile>, std::less<>>;

/// Where a built object, component or asset was written: its file and JSON pointer.
struct BuiltOrigin {
  const ContentFile* file = nullptr;
  std::string pointer;
};

/// The origins of what loads built, by the address of the object, component or asset. An
/// address is looked up only while what it was built as is alive (the loader's library, a
/// scene not yet played).
using BuiltOrigins = std::unordered_map<const void*, BuiltOrigin>;

/// The objects one built file instance resolves its paths against: each root's name as its
/// file writes it, and the live object.
struct LiveScope {
  std::vector<std::pair<std::string, SceneObject*>> roots;
};

/// What a validation counted.
struct SessionCounts {
  int scenes = 0;
  int templates = 0;
  int assets = 0;
  int objects = 0;
  int components = 0;
};

class ContentSession {
 public:
  /// `origins`, when given, learns where everything built was written.
  ContentSession(const TypeRegistry& registry, const ContentSource& source, KnownFiles& known, AssetLibrary& library,
                 BuiltOrigins* origins = nullptr);

  /// Adds the file at `path` (of the kind its folder says) to the files to check; reports an
  /// error and returns nullptr when there is no such file.
  ContentFile* Request(std::string_view path);
  /// Checks every requested file and every file they refer to.
  void CheckAll();
  /// The errors found so far.
  const ContentErrors& Errors() const { return errors_; }
  void AddError(ContentError error) { errors_.push_back(std::move(error)); }

  /// Builds every newly read asset and template into the library, and the scene `scene` if
  /// given; only call when there are no errors. Returns the scene (or nullptr).
  std::unique_ptr<Scene> Build(const ContentFile* scene);
  /// Hands the newly read templates and assets to the known files, and the scenes to
  /// `keptScenes` when given (origins point into them).
  void Commit(std::vector<std::unique_ptr<ContentFile>>* keptScenes = nullptr);

  /// Counts over the newly read files.
  SessionCounts Counts() const;

 private:
  struct ReadContext {
    ContentFile* file = nullptr;
    std::string pointer;
    /// Inside a data asset: same-file objects do not exist.
    bool inAsset = false;
    const std::vector<OutlineNode>* outline = nullptr;  // checking
    const LiveScope* scope = nullptr;                   // building
  };

  /// The parts of a reference object: one of a same-file path or a template path, and a type.
  struct ReferenceShape {
    const JsonNode* path = nullptr;
    const JsonNode* templatePath = nullptr;
    const JsonNode* type = nullptr;
  };

  struct PendingFill {
    const JsonNode* body;
    Component* component;
    const TypeInfo* type;
    ContentFile* file;
    std::shared_ptr<LiveScope> scope;
    std::string pointer;
  };

  // Files.
  ContentFile* FindFile(std::string_view path) const;
  ContentFile* Load(std::string_view path);
  bool CheckPath(ReadContext& ctx, const JsonNode& node, std::string_view folder);
  ContentFile* FindOrLoad(std::string_view path);
  void CheckFile(ContentFile& file);
  void CheckAssetCycles();
  /// The registered asset type a body's "type" names, or nullptr (with an error).
  const TypeInfo* CheckAssetType(ReadContext& ctx, const JsonNode& body);

  // Errors.
  void Report(const ContentFile& file, const std::string& pointer, size_t offset, std::string message);
  void Report(ReadContext& ctx, const JsonNode& node, std::string message);
  void Expected(ReadContext& ctx, const JsonNode& node, std::string_view what);

  // Object trees (checking). `ctx.pointer` is the pointer of `node`.
  void EnsureOutline(ContentFile& file);
  void OutlineObject(ReadContext& ctx, const JsonNode& node, OutlineNode& out);
  /// Outlines the objects listed under `key` of the node being read into `out`.
  void OutlineObjectList(ReadContext& ctx, const JsonNode& list, std::string_view key, std::vector<OutlineNode>& out);
  void OutlineComponents(ReadContext& ctx, const JsonNode& components, OutlineNode& out);
  void OutlineInstance(ReadContext& ctx, const JsonNode& node, OutlineNode& out);
  /// Outlines `instanced` for an instance in the file on top of the outline stack, unless that
  /// would nest templates deeper than kMaxTemplateDepth or make more than kMaxExpandedObjects
  /// objects: then reports it and returns false.
  bool OutlineWithinDepth(ReadContext& ctx, const JsonNode& templateNode, ContentFile& instanced);
  /// Counts a copy of `instanced` into the file being outlined, unless the file would then make
  /// more than kMaxExpandedObjects objects: then reports it and returns false.
  bool WithinObjectLimit(ReadContext& ctx, const JsonNode& templateNode, const ContentFile& instanced);
  void CheckObjectFields(ReadContext& ctx, const JsonNode& node, bool instance);
  void CheckTransform(ReadContext& ctx, const JsonNode& node);
  void CheckComponents(ReadContext& ctx, const JsonNode& object);
  const OutlineNode* TemplateRoot(const std::string& path);

  // Values (both phases: `target` is null while checking).
  void ReadBody(const TypeInfo& type, const JsonNode& body, void* target, ReadContext& ctx);
  void ReadValue(const ValueType& type, const JsonNode& node, void* target, ReadContext& ctx, bool required,
                 const std::string& fieldName);
  bool ReadFloat(const JsonNode& node, float& out, ReadContext& ctx);
  bool ReadInt(const JsonNode& node, int32_t& out, ReadContext& ctx);
  void ReadVector(const JsonNode& node, float* out, int size, ReadContext& ctx, std::string_view what);
  void ReadColor(const JsonNode& node, Color* out, ReadContext& ctx);
  void ReadCurve(const JsonNode& node, AnimationCurve* out, ReadContext& ctx);
  void ReadEnum(const ValueType& type, const JsonNode& node, void* target, ReadContext& ctx);
  void ReadHandle(const ValueType& type, const JsonNode& node, void* target, ReadContext& ctx, bool required,
                  const std::string& fieldName);
  bool ReadReferenceShape(const ValueType& type, const JsonNode& node, ReadContext& ctx, ReferenceShape& shape);
  bool ReadReferenceType(const ValueType& type, const JsonNode& node, ReadContext& ctx, std::string& typeName);
  void ReadSameFileReference(const ValueType& type, const JsonNode& pathNode, const std::string& typeName, void* target,
                             ReadContext& ctx);
  void ReadTemplateReference(const ValueType& type, const JsonNode& pathNode, const std::string& typeName, void* target,
                             ReadContext& ctx);
  static std::string WantedComponent(const ValueType& type, const std::string& typeName);
  void ReadAssetReference(const ValueType& type, const JsonNode& node, void* target, ReadContext& ctx, bool required,
                          const std::string& fieldName);
  std::shared_ptr<Asset> ReadAsset(const JsonNode& value, bool (*accepts)(const Asset&),
                                   const std::string& expectedName, ReadContext& ctx);
  void ReadWiredEvent(const JsonNode& node, WiredEvent* target, ReadContext& ctx);
  void ReadWiredCall(const JsonNode& node, WiredEvent* target, ReadContext& ctx);
  const TypeInfo* ReadCallComponent(const JsonNode& call, ReadContext& ctx);
  std::shared_ptr<const WiredOperation> ReadCallOperation(const JsonNode& call, const TypeInfo* info, ReadContext& ctx);
  /// Reads "object" or "scene" into `out`; false when the call has no usable target.
  bool ReadCallTarget(const JsonNode& call, const WiredOperation* operation, WiredCall& out, ReadContext& ctx);
  bool ReadArgument(const WiredOperation& operation, const JsonNode* node, const JsonNode& call,
                    WiredArgument& argument, ReadContext& ctx);

  // Paths.
  const OutlineNode* FindOutline(const std::vector<OutlineNode>& roots, std::string_view path, bool& unknown,
                                 std::string& problem) const;
  static SceneObject* FindLive(const LiveScope& scope, std::string_view path);
  int PickComponent(const std::vector<const TypeInfo*>& types, const ValueType& field, std::string_view typeName) const;
  std::vector<const TypeInfo*> LiveTypes(const SceneObject& object) const;

  // Building.
  std::unique_ptr<SceneObject> BuildObject(ContentFile& file, const JsonNode& node, std::string& pointer,
                                           const std::shared_ptr<LiveScope>& scope);
  std::unique_ptr<SceneObject> BuildTemplateTree(ContentFile& file);
  static void ApplyObjectFields(SceneObject& object, const JsonNode& node);
  void NoteOrigin(const void* built, const ContentFile& file, const std::string& pointer);

  const TypeRegistry& registry_;
  const ContentSource& source_;
  KnownFiles& known_;
  AssetLibrary& library_;
  BuiltOrigins* origins_;
  std::map<std::string, std::unique_ptr<ContentFile>, std::less<>> fresh_;
  std::vector<ContentFile*> queue_;
  std::vector<ContentFile*> outlineStack_;
  std::vector<PendingFill> pending_;
  ContentErrors errors_;
  bool building_ = false;
};

}  // namespace engine::content_detail
