/*
 * Collects the problems that playability checks find in loaded content, each with the place it was
 * written. Checks call the Error and Warning overloads, which all lead to Report; there the loader
 * supplies file and position, and the problem joins one of two lists. ReviewContent drives this:
 * it runs the registered checks, then removes duplicates from both lists and sorts them. A review
 * keeps references to the loader and the scene, so both must outlive it.
 */
#include "platform/content/ContentReview.h"

#include <algorithm>

#include "platform/content/ContentLoader.h"
#include "platform/content/TypeRegistry.h"

namespace engine {

ContentReview::ContentReview(const ContentLoader& loader, const Scene& scene) : loader_(loader), scene_(scene) {}

const AssetLibrary& ContentReview::Library() const { return loader_.Library(); }

std::string ContentReview::FileOf(const SceneObject& object) const { return loader_.WhereWritten(&object).file; }
std::string ContentReview::FileOf(const Asset& asset) const { return loader_.WhereWritten(&asset).file; }

void ContentReview::Error(const Component& where, std::string_view field, std::string message) {
  Report(&where, field, std::move(message), false);
}
void ContentReview::Error(const Asset& where, std::string_view field, std::string message) {
  Report(&where, field, std::move(message), false);
}
void ContentReview::Error(const SceneObject& where, std::string_view field, std::string message) {
  Report(&where, field, std::move(message), false);
}
void ContentReview::Warning(const Component& where, std::string_view field, std::string message) {
  Report(&where, field, std::move(message), true);
}
void ContentReview::Warning(const Asset& where, std::string_view field, std::string message) {
  Report(&where, field, std::move(message), true);
}

// The loader finds the place from the address alone, so `built` must be the loaded thing itself,
// not a copy of it.
void ContentReview::Report(const void* built, std::string_view field, std::string message, bool warning) {
  ContentError problem = loader_.WhereWritten(built, field);
  problem.message = std::move(message);
  problem.warning = warning;
  (warning ? warnings_ : errors_).push_back(std::move(problem));
}

ContentReview ReviewContent(const TypeRegistry& registry, const ContentLoader& loader, const Scene& scene) {
  ContentReview review(loader, scene);
  for (const NamedContentCheck& check : registry.ContentChecks()) check.check(review);
  for (ContentErrors* list : {&review.errors_, &review.warnings_}) {
    ContentErrors unique;
    // The search comes before the move, so `problem` is still whole when compared, and the first
    // of several equal problems is kept.
    for (ContentError& problem : *list)
      if (std::find(unique.begin(), unique.end(), problem) == unique.end()) unique.push_back(std::move(problem));
    SortByPlace(unique);
    *list = std::move(unique);
  }
  return review;
}

}  // namespace engine
