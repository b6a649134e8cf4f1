/*
 * Checks a content folder, or describes the types content may name, and prints the outcome. Both
 * commands fill a fresh type registry first.
 */
#include "app/ValidateCommand.h"

#include <cstdio>
#include <filesystem>

#include "app/GameRun.h"
#include "app/PlayableContent.h"
#include "platform/content/ContentValidation.h"
#include "platform/content/TypeReference.h"
#include "platform/content/TypeRegistry.h"

namespace app {

int ValidateContentFolder(const std::string& contentDir, const std::vector<engine::ContentOverride>& overrides) {
  constexpr int kExitOk = 0;
  constexpr int kExitBadContent = 2;
  std::error_code ec;
  // With an error code this call does not throw, so a path that cannot be examined is reported as
  // missing too.
  if (!std::filesystem::is_directory(contentDir, ec)) {
    std::fprintf(stderr, "kickchain validate: content folder \"%s\" does not exist\n", contentDir.c_str());
    return kExitBadContent;
  }
  engine::TypeRegistry types;
  RegisterContentTypes(types);
  // The scene run and play load unless told otherwise: its absence refuses the content here too.
  engine::ValidationReport report = engine::ValidateContent(types, *ContentOf(contentDir, overrides), kMainScenePath);
  // Warnings go to stderr even when the check passes, which leaves stdout to the report of a
  // passing check.
  std::fputs(report.WarningText().c_str(), stderr);
  std::string text = report.Text();
  if (!text.empty() && text.back() != '\n') text += '\n';
  // The report's stream and the exit code follow the same verdict: stdout with 0, stderr with 2.
  std::fputs(text.c_str(), report.Ok() ? stdout : stderr);
  return report.Ok() ? kExitOk : kExitBadContent;
}

int PrintTypes() {
  engine::TypeRegistry types;
  RegisterContentTypes(types);
  std::fputs(engine::DescribeRegisteredTypes(types).c_str(), stdout);
  return 0;
}

}  // namespace app
