#pragma once
// Wording and bookkeeping shared by the content checks: JSON pointers, quoting, suggestions.
// Private to the content loader.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/TypeRegistry.h"
#include "platform/content/detail/JsonDocument.h"

namespace engine::content_detail {

// Appends a JSON pointer segment for as long as it lives.
class PointerScope {
 public:
  PointerScope(std::string& pointer, std::string_view key) : pointer_(pointer), size_(pointer.size()) {
    AppendPointer(pointer, key);
  }
  PointerScope(std::string& pointer, size_t index) : pointer_(pointer), size_(pointer.size()) {
    AppendPointer(pointer, index);
  }
  ~PointerScope() { pointer_.resize(size_); }
  PointerScope(const PointerScope&) = delete;
  PointerScope& operator=(const PointerScope&) = delete;

 private:
  std::string& pointer_;
  size_t size_;
};

/// `"text"`.
std::string Quote(std::string_view text);
/// "a, b, c".
std::string Join(const std::vector<std::string>& names);
/// "a -> b -> c": a chain of files, its middle cut to a count when it is long
/// ("a -> b -> c -> (20 more) -> x -> y -> z").
std::string ChainText(const std::vector<std::string>& paths);
/// The file name of a content path without ".json": "level1" for "templates/level1.json".
std::string Stem(std::string_view path);
/// Why `path` is not the content path of a file under `folder`, or "" when it is one.
std::string PathProblem(std::string_view path, std::string_view folder);
/// The closest of `candidates` to `name` when it is close enough to be a likely typo, else "".
std::string Suggest(std::string_view name, const std::vector<std::string>& candidates);
/// `unknown field "sped" of Probe (did you mean "speed"?)`; without a close name, the list of
/// names follows `listLabel` when one is given.
std::string Unknown(std::string_view what, std::string_view name, std::string_view owner,
                    const std::vector<std::string>& names, std::string_view listLabel);
/// The names of a type's fields, in registration order.
std::vector<std::string> FieldNames(const TypeInfo& type);
/// A number as content wrote it, for messages.
std::string NumberText(const JsonNode& node);
/// "a number", "true or false", ... for the argument a wired operation takes.
std::string_view ArgumentDescription(WiredArgumentKind kind);
/// How content writes a reference of `kind`, for messages.
std::string_view ReferenceForm(ValueKind kind);

}  // namespace engine::content_detail
