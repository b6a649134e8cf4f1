#pragma once
// `kickchain validate`: checks every file of a content folder the way loading would, and
// reports what it holds or every error of every file.

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/content/ContentError.h"
#include "platform/content/ContentSource.h"
#include "platform/content/TypeRegistry.h"

namespace engine {

/// What a content folder holds. Objects and components count the entries written in the
/// files: a template instance counts as one object where it is written, its contents in the
/// template's own file.
struct ContentCounts {
  /// Files under scenes/, templates/ and assets/.
  int scenes = 0;
  int templates = 0;
  int assets = 0;
  /// Object and component entries written in the files.
  int objects = 0;
  int components = 0;
};

struct ValidationReport {
  /// How the content was named ("content", the folder given).
  std::string content;
  ContentCounts counts;
  /// Every error of every file, file by file: what fails to load, then what would not play.
  ContentErrors errors;
  /// What plays, but likely not as meant.
  ContentErrors warnings;

  /// Whether the content has no error.
  bool Ok() const { return errors.empty(); }
  /// "ok" and one `key: value` line per count, or one line per error (files named below the
  /// content folder: "content/scenes/main.json:3:14: ...").
  std::string Text() const;
  /// One line per warning, named like the errors.
  std::string WarningText() const;
};

/// Every error (or warning) as ToString() gives it, one a line, its file named below the content
/// folder `content` ("content/scenes/main.json:3:14: ...").
std::string NamedBelow(const std::string& content, const ContentErrors& errors);

/// Checks every .json file under scenes/, templates/ and assets/ of `source`; when they all
/// load, builds each scene and runs the registry's playability checks on it (ContentReview.h).
/// `playedScene` ("scenes/main.json"), when given, is the scene the program plays: its absence
/// (or anything but a file in its place) is the error loading it gives.
ValidationReport ValidateContent(const TypeRegistry& registry, const ContentSource& source,
                                 std::string_view playedScene = {});
/// Checks the content folder `contentDir`.
ValidationReport ValidateContent(const TypeRegistry& registry, const std::filesystem::path& contentDir,
                                 std::string_view playedScene = {});

}  // namespace engine
