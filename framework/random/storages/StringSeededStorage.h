#pragma once

#include <string>
#include <string_view>

#include "framework/random/storages/SeededStorage.h"

namespace D_Framework::Storages {

/// A seeded storage of texts (the targets' popup texts, for one).
class StringSeededStorage final : public SeededStorage<std::string> {
 public:
  /// Where designers create one.
  static constexpr std::string_view kMenuPath = "Custom Objects/Storages/Seeded/String";
  /// The name a newly created asset gets.
  static constexpr std::string_view kDefaultAssetName = "New Seeded String Storage";

  StringSeededStorage() { SetName(std::string(kDefaultAssetName)); }
  std::string_view TypeName() const override { return "StringSeededStorage"; }
};

}  // namespace D_Framework::Storages
