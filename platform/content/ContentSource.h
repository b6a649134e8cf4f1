#pragma once
// Where content files come from: a folder on disk, or texts held in memory (tests, fuzzing).
// Files are named by their content path, "/" between names: "templates/level1.json".

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/ContentError.h"

namespace engine {

class ContentSource {
 public:
  virtual ~ContentSource() = default;
  /// The text of the file at `path`, or nothing when there is no such file.
  virtual std::optional<std::string> Read(std::string_view path) const = 0;
  /// The content paths of every .json file below `folder` ("scenes"), sorted.
  virtual std::vector<std::string> List(std::string_view folder) const = 0;
  /// Whether the content exists at all (a folder on disk that is there).
  virtual bool Exists() const { return true; }
  /// How messages name the content ("content" for a folder).
  virtual std::string Describe() const = 0;
  /// What the source itself finds wrong (an override that leads nowhere); loads report it.
  virtual ContentErrors Problems() const { return {}; }
};

/// Content files in a folder on disk.
class DirectorySource : public ContentSource {
 public:
  explicit DirectorySource(std::filesystem::path root) : root_(std::move(root)) {}
  /// ContentSource: reads below the folder.
  std::optional<std::string> Read(std::string_view path) const override;
  std::vector<std::string> List(std::string_view folder) const override;
  bool Exists() const override;
  std::string Describe() const override { return root_.generic_string(); }
  /// The folder.
  const std::filesystem::path& Root() const { return root_; }

 private:
  std::filesystem::path root_;
};

/// Content files held in memory.
class MemorySource : public ContentSource {
 public:
  /// Adds or replaces the file at `path`.
  void Add(std::string path, std::string text) { files_[std::move(path)] = std::move(text); }
  /// ContentSource: reads the texts added.
  std::optional<std::string> Read(std::string_view path) const override;
  std::vector<std::string> List(std::string_view folder) const override;
  std::string Describe() const override { return "memory"; }

 private:
  std::map<std::string, std::string, std::less<>> files_;
};

}  // namespace engine
