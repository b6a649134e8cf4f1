/*
 * Runs a load in fixed stages and keeps its results for later ones. The three public loads share
 * Load, which checks the registry and source, lets a ContentSession request and check the files,
 * then builds and commits. Load itself returns only errors, so templates and assets are fetched
 * from the library afterwards, while a scene comes back through a pointer. All of this works on
 * one State, which also remembers where built things were written.
 */
#include "platform/content/ContentLoader.h"

#include "platform/content/detail/ContentSession.h"

namespace engine {

struct ContentLoader::State {
  State(const TypeRegistry& r, std::shared_ptr<const ContentSource> s) : registry(r), source(std::move(s)) {}
  const TypeRegistry& registry;
  std::shared_ptr<const ContentSource> source;
  // The library's templates refer to the kept files' assets; declared last, destroyed first.
  content_detail::KnownFiles known;
  // Scene files stay too: the origins of what they built point into them.
  std::vector<std::unique_ptr<content_detail::ContentFile>> keptScenes;
  content_detail::BuiltOrigins origins;
  AssetLibrary library;
};

ContentLoader::ContentLoader(const TypeRegistry& registry, std::filesystem::path contentDir)
    : ContentLoader(registry, std::make_shared<DirectorySource>(std::move(contentDir))) {}

ContentLoader::ContentLoader(const TypeRegistry& registry, std::shared_ptr<const ContentSource> source)
    : state_(std::make_unique<State>(registry, std::move(source))) {}

// Defaulted here, where State is complete, because unique_ptr cannot delete a type that is only
// declared.
ContentLoader::~ContentLoader() = default;

const AssetLibrary& ContentLoader::Library() const { return state_->library; }

ContentError ContentLoader::WhereWritten(const void* built, std::string_view field) const {
  ContentError place;
  auto it = state_->origins.find(built);
  if (it == state_->origins.end()) return place;
  const content_detail::ContentFile& file = *it->second.file;
  place.file = file.path;
  place.pointer = it->second.pointer;
  // Pointer "/objects/2/components/0" with field "speed" becomes "/objects/2/components/0/speed";
  // an empty field adds no slash, which would name a member with an empty key.
  if (!field.empty()) place.pointer += "/" + std::string(field);
  file.document.LineColumn(file.document.Deepest(place.pointer).offset, place.line, place.column);
  return place;
}

ContentError ContentLoader::WrongAssetType(std::string_view path, std::string_view actual) {
  return {std::string(path), 0, 0, "", "the asset is a " + std::string(actual) + ", not the type asked for"};
}

ContentErrors ContentLoader::Load(std::string_view path, std::string_view folder, std::unique_ptr<Scene>* scene) {
  ContentErrors errors;
  for (const std::string& problem : state_->registry.Problems())
    errors.push_back({"", 0, 0, "", "type registry: " + problem});
  for (ContentError& problem : state_->source->Problems()) errors.push_back(std::move(problem));
  // Problems of the registry or the source end the load before any file is requested.
  if (!errors.empty()) return errors;
  // Searching backwards from position 0 can match only at the start, so this is a prefix test:
  // "scenes/main.json" passes for "scenes", "templates/a.json" does not.
  if (path.rfind(std::string(folder) + "/", 0) != 0) {
    errors.push_back({std::string(path), 0, 0, "", "expected a path under " + std::string(folder) + "/"});
    return errors;
  }
  content_detail::ContentSession session(state_->registry, *state_->source, state_->known, state_->library,
                                         &state_->origins);
  content_detail::ContentFile* file = session.Request(path);
  session.CheckAll();
  if (!session.Errors().empty() || !file) {
    errors = session.Errors();
    SortByPlace(errors);
    return errors;
  }
  // Only a scene file is handed over to be built as a scene; for a template or an asset the
  // argument is null.
  std::unique_ptr<Scene> built = session.Build(file->kind == content_detail::FileKind::Scene ? file : nullptr);
  if (!session.Errors().empty()) return session.Errors();
  // Commit has to stay behind both error checks, so that a load that failed returns without
  // committing.
  session.Commit(&state_->keptScenes);
  if (scene) *scene = std::move(built);
  return errors;
}

ContentResult<std::unique_ptr<Scene>> ContentLoader::LoadScene(std::string_view path) {
  // Unlike templates and assets, a scene is not looked up first: each call runs a full load.
  ContentResult<std::unique_ptr<Scene>> result;
  result.errors = Load(path, "scenes", &result.value);
  return result;
}

ContentResult<ObjectRef> ContentLoader::LoadTemplate(std::string_view path) {
  ContentResult<ObjectRef> result;
  // A template already in the library is returned at once, without reading its file again.
  result.value = state_->library.FindTemplate(path);
  if (!result.value.IsEmpty()) return result;
  result.errors = Load(path, "templates", nullptr);
  if (result.Ok()) result.value = state_->library.FindTemplate(path);
  return result;
}

ContentResult<std::shared_ptr<Asset>> ContentLoader::LoadAsset(std::string_view path) {
  ContentResult<std::shared_ptr<Asset>> result;
  result.value = state_->library.FindAsset(path);
  if (result.value) return result;
  result.errors = Load(path, "assets", nullptr);
  if (result.Ok()) result.value = state_->library.FindAsset(path);
  return result;
}

}  // namespace engine
