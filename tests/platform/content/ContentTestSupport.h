/*
 * Turns path and text pairs into a source held in memory, and a loader's errors into strings that
 * tests can compare as a list.
 */
#pragma once
// Helpers for content tests: files in memory, errors as text.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/content/ContentError.h"
#include "platform/content/ContentSource.h"

namespace content_test {

using FileList = std::vector<std::pair<std::string, std::string>>;

inline std::shared_ptr<engine::MemorySource> Source(const FileList& files) {
  auto source = std::make_shared<engine::MemorySource>();
  for (const auto& [path, text] : files) source->Add(path, text);
  return source;
}

// Keeps the order of the errors, so comparing the result checks their order too.
inline std::vector<std::string> Texts(const engine::ContentErrors& errors) {
  std::vector<std::string> texts;
  for (const auto& error : errors) texts.push_back(error.ToString());
  return texts;
}

}  // namespace content_test
