#pragma once
// Checks that loaded content can be played, beyond what loading itself checks: that the parts
// which only meet at run time fit together (a level's tables, its kickers, its requirement).
//
// Each check is one function, registered with the types it reads:
//
//   void CheckScoreRequirements(engine::ContentReview& review) {
//     for (const Level* level : review.Components<Level>())
//       if (level->scoreRequirement < 1)
//         review.Error(*level, "scoreRequirement", "expected at least 1, got ...");
//   }
//   types.AddContentCheck("score requirements", &CheckScoreRequirements);
//
// `validate`, `run` and `play` run every registered check on the scene they load, after the
// load succeeded and before anything comes alive; an error refuses the content, a warning is
// printed and play goes on.

#include <string>
#include <string_view>
#include <vector>

#include "platform/content/AssetLibrary.h"
#include "platform/content/ContentError.h"
#include "platform/core/Scene.h"

namespace engine {

class ContentLoader;
class TypeRegistry;

class ContentReview {
 public:
  /// Reviews `scene`, built by `loader` and not yet loaded into an engine.
  ContentReview(const ContentLoader& loader, const Scene& scene);

  /// The scene under review.
  const Scene& ReviewedScene() const { return scene_; }
  /// The templates and assets the load built.
  const AssetLibrary& Library() const;

  /// Every component of type T in the scene and in every loaded template, active or not.
  template <class T>
  std::vector<const T*> Components() const {
    std::vector<T*> found;
    scene_.FindAll<T>(found);
    const AssetLibrary& library = Library();
    for (const std::string& path : library.TemplatePaths())
      if (const SceneObject* root = library.FindTemplate(path).Get()) root->GetComponentsInChildren<T>(found, true);
    return {found.begin(), found.end()};
  }

  /// Every loaded data asset of type T.
  template <class T>
  std::vector<const T*> Assets() const {
    std::vector<const T*> found;
    const AssetLibrary& library = Library();
    for (const std::string& path : library.AssetPaths())
      if (std::shared_ptr<T> asset = library.Find<T>(path)) found.push_back(asset.get());
    return found;
  }

  /// The content path of the file `object` or `asset` was written in ("templates/level_1.json"),
  /// or "".
  std::string FileOf(const SceneObject& object) const;
  std::string FileOf(const Asset& asset) const;

  /// Refuses the content: `message` about `field` of what the load built (a path below it,
  /// "levelPrefabs/2"; empty for the thing itself), named by its file and JSON location.
  void Error(const Component& where, std::string_view field, std::string message);
  void Error(const Asset& where, std::string_view field, std::string message);
  void Error(const SceneObject& where, std::string_view field, std::string message);
  /// Notes something that plays, but likely not as meant.
  void Warning(const Component& where, std::string_view field, std::string message);
  void Warning(const Asset& where, std::string_view field, std::string message);

  const ContentErrors& Errors() const { return errors_; }
  const ContentErrors& Warnings() const { return warnings_; }

 private:
  friend ContentReview ReviewContent(const TypeRegistry&, const ContentLoader&, const Scene&);
  void Report(const void* built, std::string_view field, std::string message, bool warning);

  const ContentLoader& loader_;
  const Scene& scene_;
  ContentErrors errors_;
  ContentErrors warnings_;
};

/// A playability check: reads what a load built and reports through `review`.
using ContentCheck = void (*)(ContentReview& review);

/// A registered check and what it checks ("every level has its upgrade tables").
struct NamedContentCheck {
  std::string name;
  ContentCheck check = nullptr;
};

/// Runs every check registered in `registry` on `scene`; errors and warnings sorted by place, a
/// problem found twice (a table shared by two levels) reported once.
ContentReview ReviewContent(const TypeRegistry& registry, const ContentLoader& loader, const Scene& scene);

}  // namespace engine
