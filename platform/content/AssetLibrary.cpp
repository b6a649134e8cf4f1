/*
 * Holds loaded assets and template roots by content path, filled through the Add methods and read
 * through the Find methods, which insert nothing: an absent path gives nullptr or an empty
 * reference.
 */
#include "platform/content/AssetLibrary.h"

namespace engine {

std::shared_ptr<Asset> AssetLibrary::FindAsset(std::string_view path) const {
  auto it = assets_.find(path);
  return it == assets_.end() ? nullptr : it->second;
}

ObjectRef AssetLibrary::FindTemplate(std::string_view path) const {
  auto it = templates_.find(path);
  return it == templates_.end() ? ObjectRef() : ObjectRef(it->second.get());
}

std::vector<std::string> AssetLibrary::AssetPaths() const {
  std::vector<std::string> paths;
  for (const auto& entry : assets_) paths.push_back(entry.first);
  return paths;
}

std::vector<std::string> AssetLibrary::TemplatePaths() const {
  std::vector<std::string> paths;
  for (const auto& entry : templates_) paths.push_back(entry.first);
  return paths;
}

void AssetLibrary::AddAsset(std::string path, std::shared_ptr<Asset> asset) {
  assets_[std::move(path)] = std::move(asset);
}

// A path added again replaces its root, and the old root is destroyed with its unique_ptr.
void AssetLibrary::AddTemplate(std::string path, std::unique_ptr<SceneObject> root) {
  templates_[std::move(path)] = std::move(root);
}

}  // namespace engine
