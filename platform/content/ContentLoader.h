#pragma once
// Loads scenes, templates and data assets from content files into live objects.
//
// A load reads the file asked for and every template and asset it refers to (directly or
// through other files), checks all of them, and builds only when no error was found: the
// result is either complete or nothing plus every error. Templates and assets are built once
// and kept in the loader's AssetLibrary, shared by every later load. The registry must outlive
// the loader; the library lives as long as the loader.

#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/content/AssetLibrary.h"
#include "platform/content/ContentError.h"
#include "platform/content/ContentSource.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Scene.h"

namespace engine {

/// A loaded value, or the errors that prevented it.
template <class T>
struct ContentResult {
  /// What was loaded; empty when there are errors.
  T value{};
  /// Every error found, file by file.
  ContentErrors errors;
  /// Whether the load succeeded.
  bool Ok() const { return errors.empty(); }
};

class ContentLoader {
 public:
  /// Loads from the content folder `contentDir` (holding scenes/, templates/, assets/).
  ContentLoader(const TypeRegistry& registry, std::filesystem::path contentDir);
  /// Loads from `source`.
  ContentLoader(const TypeRegistry& registry, std::shared_ptr<const ContentSource> source);
  ~ContentLoader();
  ContentLoader(const ContentLoader&) = delete;
  ContentLoader& operator=(const ContentLoader&) = delete;

  /// Builds the scene at `path` ("scenes/main.json"), not yet loaded: hand it to
  /// Engine::LoadScene to bring its objects alive.
  ContentResult<std::unique_ptr<Scene>> LoadScene(std::string_view path);
  /// The template at `path` ("templates/level1.json"): its detached root, kept by the library.
  ContentResult<ObjectRef> LoadTemplate(std::string_view path);
  /// The data asset at `path` ("assets/kick.json"), one shared instance per file.
  ContentResult<std::shared_ptr<Asset>> LoadAsset(std::string_view path);
  /// The data asset at `path` as a T; an asset of another type is an error.
  template <class T>
  ContentResult<std::shared_ptr<T>> LoadAssetAs(std::string_view path) {
    ContentResult<std::shared_ptr<Asset>> loaded = LoadAsset(path);
    ContentResult<std::shared_ptr<T>> result{std::dynamic_pointer_cast<T>(loaded.value), std::move(loaded.errors)};
    if (result.Ok() && !result.value) result.errors.push_back(WrongAssetType(path, loaded.value->TypeName()));
    return result;
  }

  /// Everything built so far.
  const AssetLibrary& Library() const;

  /// Where `built` (an object, component or asset this loader built, still alive) was written,
  /// as an error without a message: file, line, column and the JSON pointer of `field` below it
  /// ("levelPrefabs/2", "elements/0/price"; empty for the thing itself). A field left out of
  /// the file keeps its pointer and takes the line of its owner. An empty file when unknown.
  ContentError WhereWritten(const void* built, std::string_view field = {}) const;

 private:
  struct State;
  ContentErrors Load(std::string_view path, std::string_view folder, std::unique_ptr<Scene>* scene);
  static ContentError WrongAssetType(std::string_view path, std::string_view actual);

  std::unique_ptr<State> state_;
};

}  // namespace engine
