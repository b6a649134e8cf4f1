/*
 * Reads content files and lists their paths, from a folder on disk or from a map in memory. Both
 * kinds of source list paths relative to the content root, so a path from List can be passed
 * straight to Read.
 */
#include "platform/content/ContentSource.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

namespace engine {

namespace {

// The length test keeps the subtraction from wrapping below zero. The match is case-sensitive, so
// "a.JSON" is not listed.
bool IsJsonFile(std::string_view path) { return path.size() > 5 && path.substr(path.size() - 5) == ".json"; }

}  // namespace

std::optional<std::string> DirectorySource::Read(std::string_view path) const {
  std::error_code error;
  std::filesystem::path file = root_ / std::filesystem::path(std::string(path));
  if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
  // Binary mode keeps line endings exactly as they are on disk.
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> DirectorySource::List(std::string_view folder) const {
  std::vector<std::string> paths;
  std::error_code error;
  std::filesystem::path dir = root_ / std::filesystem::path(std::string(folder));
  if (!std::filesystem::is_directory(dir, error)) return paths;
  for (auto it = std::filesystem::recursive_directory_iterator(dir, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    // An entry that fails here is skipped alone: increment overwrites `error` before the loop
    // tests it again. A failing increment ends the walk with the paths found so far.
    if (!it->is_regular_file(error)) continue;
    std::string relative = std::filesystem::relative(it->path(), root_, error).generic_string();
    if (!error && IsJsonFile(relative)) paths.push_back(relative);
  }
  // Directory iteration has no defined order.
  std::sort(paths.begin(), paths.end());
  return paths;
}

bool DirectorySource::Exists() const {
  std::error_code error;
  return std::filesystem::is_directory(root_, error);
}

std::optional<std::string> MemorySource::Read(std::string_view path) const {
  auto it = files_.find(path);
  if (it == files_.end()) return std::nullopt;
  return it->second;
}

std::vector<std::string> MemorySource::List(std::string_view folder) const {
  std::vector<std::string> paths;
  // The added "/" keeps "scenes" from matching "scenes2/a.json". The map is ordered by path, so
  // the result needs no sort.
  std::string prefix = std::string(folder) + "/";
  for (const auto& [path, text] : files_)
    if (path.compare(0, prefix.size(), prefix) == 0 && IsJsonFile(path)) paths.push_back(path);
  return paths;
}

}  // namespace engine
