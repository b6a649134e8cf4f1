/*
 * Checks a whole content source and gathers the findings in one ValidationReport.
 * ValidateContent() notes registry problems, has one ContentSession check the listed files
 * together, adds the source's own problems and sorts the result. If the report is Ok() by then,
 * ReviewScenes() loads each scene afresh and runs the playability checks, which can still add
 * errors. The text methods then render the report with the content's name before file paths.
 */
#include "platform/content/ContentValidation.h"

#include <algorithm>

#include "platform/content/ContentLoader.h"
#include "platform/content/ContentReview.h"
#include "platform/content/detail/ContentSession.h"

namespace engine {

namespace {

// Reviews every scene of `source` for playability; called once every file loads.
void ReviewScenes(const TypeRegistry& registry, const ContentSource& source, ValidationReport& report) {
  // The aliasing constructor with an empty owner makes a pointer that deletes nothing, so `source`
  // must outlive the loaders below.
  const std::shared_ptr<const ContentSource> shared(std::shared_ptr<const ContentSource>(), &source);  // not owned
  for (const std::string& path : source.List("scenes")) {
    ContentLoader loader(registry, shared);  // one per scene: each is reviewed with what it loads, as run does
    ContentResult<std::unique_ptr<Scene>> scene = loader.LoadScene(path);
    report.errors.insert(report.errors.end(), scene.errors.begin(), scene.errors.end());
    if (!scene.Ok()) continue;
    ContentReview review = ReviewContent(registry, loader, *scene.value);
    // Scenes that share a template can each turn up the same problem, so one equal to an earlier
    // entry is skipped.
    for (const ContentError& problem : review.Errors())
      if (std::find(report.errors.begin(), report.errors.end(), problem) == report.errors.end())
        report.errors.push_back(problem);
    for (const ContentError& problem : review.Warnings())
      if (std::find(report.warnings.begin(), report.warnings.end(), problem) == report.warnings.end())
        report.warnings.push_back(problem);
  }
}

}  // namespace

std::string NamedBelow(const std::string& content, const ContentErrors& errors) {
  std::string text;
  for (ContentError error : errors) {
    // Works on a copy, so the stored errors keep their content paths: "templates/a.json" prints as
    // "content/templates/a.json". Problems without a file get no prefix.
    if (!error.file.empty() && !content.empty()) error.file = content + "/" + error.file;
    text += error.ToString() + "\n";
  }
  return text;
}

std::string ValidationReport::Text() const {
  if (Ok()) {
    return "ok\nscenes: " + std::to_string(counts.scenes) + "\ntemplates: " + std::to_string(counts.templates) +
           "\nassets: " + std::to_string(counts.assets) + "\nobjects: " + std::to_string(counts.objects) +
           "\ncomponents: " + std::to_string(counts.components) + "\n";
  }
  return NamedBelow(content, errors);
}

std::string ValidationReport::WarningText() const { return NamedBelow(content, warnings); }

ValidationReport ValidateContent(const TypeRegistry& registry, const ContentSource& source,
                                 std::string_view playedScene) {
  ValidationReport report;
  report.content = source.Describe();
  for (const std::string& problem : registry.Problems())
    report.errors.push_back({"", 0, 0, "", "type registry: " + problem});
  // Stops here because a missing folder would otherwise also be reported as having no scenes.
  if (!source.Exists()) {
    report.errors.push_back({"", 0, 0, "", "content folder " + report.content + " not found"});
    return report;
  }
  content_detail::KnownFiles known;
  AssetLibrary library;
  content_detail::ContentSession session(registry, source, known, library);
  std::vector<std::string> scenes = source.List("scenes");
  if (scenes.empty()) session.AddError({"", 0, 0, "", "no scene: expected .json files under scenes/"});
  for (const char* folder : {"scenes", "templates", "assets"})
    for (const std::string& path : source.List(folder)) session.Request(path);
  if (!playedScene.empty()) session.Request(playedScene);  // listed already, unless it is missing
  session.CheckAll();
  content_detail::SessionCounts counts = session.Counts();
  report.counts = {counts.scenes, counts.templates, counts.assets, counts.objects, counts.components};
  report.errors.insert(report.errors.end(), session.Errors().begin(), session.Errors().end());
  for (ContentError& problem : source.Problems()) report.errors.push_back(std::move(problem));
  SortByPlace(report.errors);
  // Must follow the last error added above: the review expects files that load.
  if (report.Ok()) ReviewScenes(registry, source, report);
  return report;
}

ValidationReport ValidateContent(const TypeRegistry& registry, const std::filesystem::path& contentDir,
                                 std::string_view playedScene) {
  // The temporary source lives until the call returns, which is long enough because the report
  // holds its own copy of the description.
  return ValidateContent(registry, DirectorySource(contentDir), playedScene);
}

}  // namespace engine
