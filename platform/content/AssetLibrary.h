#pragma once
// What content loading has built and keeps for the whole run: one shared instance of each data
// asset and the detached root of each template, both by content path.
//
// A template is referred to by an ObjectRef to its detached root ("a template reference"):
// `engine.Instantiate(*levelTemplate.Get())` makes a live copy. The handle reads as none once
// the library is gone, so a template reference never dangles.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/SceneObject.h"

namespace engine {

class AssetLibrary {
 public:
  AssetLibrary() = default;
  AssetLibrary(const AssetLibrary&) = delete;
  AssetLibrary& operator=(const AssetLibrary&) = delete;

  /// The asset loaded from `path` ("assets/kick.json"), or nullptr.
  std::shared_ptr<Asset> FindAsset(std::string_view path) const;
  /// The asset loaded from `path` when it is a T, or nullptr.
  template <class T>
  std::shared_ptr<T> Find(std::string_view path) const {
    return std::dynamic_pointer_cast<T>(FindAsset(path));
  }
  /// The root of the template loaded from `path` ("templates/level1.json"), or none.
  ObjectRef FindTemplate(std::string_view path) const;

  /// The content paths of the loaded assets and templates, sorted.
  std::vector<std::string> AssetPaths() const;
  std::vector<std::string> TemplatePaths() const;

  /// Keeps `asset` as the one instance of `path` (used by the loader).
  void AddAsset(std::string path, std::shared_ptr<Asset> asset);
  /// Keeps the detached template `root` for `path` (used by the loader).
  void AddTemplate(std::string path, std::unique_ptr<SceneObject> root);

 private:
  std::map<std::string, std::shared_ptr<Asset>, std::less<>> assets_;
  std::map<std::string, std::unique_ptr<SceneObject>, std::less<>> templates_;
};

}  // namespace engine
