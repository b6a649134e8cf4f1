/*
 * Builds a scene from a content folder and hands it over only when neither loading nor the review
 * that follows leaves an error; otherwise the caller gets null and one text naming every error.
 */
#include "app/PlayableContent.h"

#include <cstdio>

#include "platform/content/ContentReview.h"
#include "platform/content/ContentValidation.h"

namespace app {

std::shared_ptr<const engine::ContentSource> ContentOf(const std::string& contentDir,
                                                       const std::vector<engine::ContentOverride>& overrides) {
  return engine::WithOverrides(std::make_shared<engine::DirectorySource>(contentDir), overrides);
}

std::unique_ptr<engine::Scene> LoadPlayableScene(const engine::TypeRegistry& types, engine::ContentLoader& loader,
                                                 const std::string& contentDir, std::string_view scenePath,
                                                 std::string& error, bool printWarnings) {
  engine::ContentResult<std::unique_ptr<engine::Scene>> scene = loader.LoadScene(scenePath);
  const bool loaded = scene.Ok();
  engine::ContentErrors errors = std::move(scene.errors);
  if (loaded) {
    engine::ContentReview review = engine::ReviewContent(types, loader, *scene.value);
    if (printWarnings) std::fputs(engine::NamedBelow(contentDir, review.Warnings()).c_str(), stderr);
    // The review runs only on a scene that loaded, and its errors then replace the loader's, so
    // the one test below covers both stages.
    errors = review.Errors();
  }
  if (errors.empty()) return std::move(scene.value);
  error = "content \"" + contentDir + "\" cannot be played:\n" + engine::NamedBelow(contentDir, errors);
  // The callers shown here print the text with a line break of their own, so one at its end would
  // leave a blank line.
  if (!error.empty() && error.back() == '\n') error.pop_back();
  return nullptr;
}

}  // namespace app
