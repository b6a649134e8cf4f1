#pragma once
// Copies of the shipped content with mistakes in them, each with the errors it must be refused
// with: one table for the checks in memory and for the program's validate, run and play.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/content/ContentSource.h"

namespace testing_support {

/// One change to a shipped file.
struct ContentEdit {
  enum class Kind {
    Replace,  ///< `from` (which must be there) replaced by `to`; an empty `from` writes the file as `to`
    Remove,   ///< the file is gone
    Folder,   ///< a folder stands where the file was (in memory: no file)
  };
  std::string path;
  std::string from;
  std::string to;
  Kind kind = Kind::Replace;
};

/// One expected error: the file below the content folder, the JSON pointer (empty for a file
/// that cannot be read, which has no line either) and the start of the message.
struct ExpectedError {
  std::string file;
  std::string pointer;
  std::string message;
};

struct RefusedCase {
  const char* what;
  std::vector<ContentEdit> edits;
  /// Each expected error as "file pointer: start of the message", in the order reported.
  std::vector<std::string> errors;
};

/// "templates/level_1.json /components/0/scoreRequirement: expected" taken apart.
ExpectedError ParseExpected(const std::string& text);

/// Content the game refuses: files that do not load, content that loads but would not play.
std::vector<RefusedCase> RefusedContentCases();

/// The shipped content's files by content path, with `edits` applied (a removed file or a folder
/// in its place is absent).
std::map<std::string, std::string> ShippedFilesWith(const std::vector<ContentEdit>& edits);
/// The same, in memory.
std::shared_ptr<engine::MemorySource> ShippedSourceWith(const std::vector<ContentEdit>& edits);
/// The same, written as a content folder at `dir` (made afresh).
void WriteShippedWith(const std::filesystem::path& dir, const std::vector<ContentEdit>& edits);

}  // namespace testing_support
