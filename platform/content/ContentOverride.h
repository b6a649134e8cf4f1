#pragma once
// One authored value replaced for one run, without editing the file: `--set
// assets/force.json#/elements/4/price=30`. The replacement is written into the file's text where
// the value stood, so the loader checks it exactly like the rest of the file and its errors name
// the file, line and JSON pointer as usual.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/ContentError.h"
#include "platform/content/ContentSource.h"

namespace engine {

/// A value that replaces the one at `pointer` in `file`.
struct ContentOverride {
  /// The content path of the file ("assets/force.json").
  std::string file;
  /// The JSON pointer of the value ("/elements/4/price").
  std::string pointer;
  /// The new value, JSON text ("30", "\"easy\"", "[1, 2]").
  std::string value;
  /// The argument as given, for messages.
  std::string original;
};

/// Parses "FILE#/json/pointer=VALUE" (VALUE JSON); false with `error` when it is not of that form,
/// the file is not a content path or VALUE is not JSON.
bool ParseContentOverride(std::string_view text, ContentOverride& override, std::string& error);

/// A content source that reads another one with the overrides written in. A pointer must lead to
/// a value of the file, or name a member that an object of the file leaves out (the loader then
/// checks its name like any field's); otherwise Problems() names the file and the pointer, and the
/// file reads as written.
class OverrideSource : public ContentSource {
 public:
  OverrideSource(std::shared_ptr<const ContentSource> base, std::vector<ContentOverride> overrides);
  /// ContentSource: the base's files, overridden.
  std::optional<std::string> Read(std::string_view path) const override;
  std::vector<std::string> List(std::string_view folder) const override { return base_->List(folder); }
  bool Exists() const override { return base_->Exists(); }
  std::string Describe() const override { return base_->Describe(); }
  ContentErrors Problems() const override;

 private:
  // The text of `path` with every override of it applied; `problems` collects those that lead nowhere.
  std::optional<std::string> Apply(std::string_view path, ContentErrors* problems) const;

  std::shared_ptr<const ContentSource> base_;
  std::vector<ContentOverride> overrides_;
};

/// `base`, or an OverrideSource over it when there are overrides.
std::shared_ptr<const ContentSource> WithOverrides(std::shared_ptr<const ContentSource> base,
                                                   std::vector<ContentOverride> overrides);

}  // namespace engine
