#pragma once

#include <string>
#include <string_view>

#include "framework/random/storages/WeightedStorage.h"

namespace D_Framework::Storages {

/// A weighted storage of texts.
class StringWeightedStorage final : public WeightedStorage<std::string> {
 public:
  /// Where designers create one.
  static constexpr std::string_view kMenuPath = "Custom Objects/Storages/Weighted/String";
  /// The name a newly created asset gets (the spelling is the editor's own).
  static constexpr std::string_view kDefaultAssetName = "New Wighted String Storage";

  StringWeightedStorage() { SetName(std::string(kDefaultAssetName)); }
  std::string_view TypeName() const override { return "StringWeightedStorage"; }
};

}  // namespace D_Framework::Storages
