#pragma once
// A designer-made upgrade table: entry k gives a stat's value at upgrade level k and the price of
// level k + 1. Each level template has its own table per upgrade.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Asset.h"

/// One step of an upgrade table.
struct UpgradeData {
  /// The stat's value at this level: the force multiplier, the accuracy multiplier or the
  /// number of partners.
  float data = 0;
  /// Gold needed for the next level; -1 on the last entry marks the maximum ("MAX").
  float price = 0;
};

/// The value table of one upgrade for one level template.
class UpgradeValueStorage final : public engine::Asset {
 public:
  /// Where designers create one.
  static constexpr std::string_view kMenuPath = "Custom Objects/ValueStorage";
  /// The name a newly created asset gets.
  static constexpr std::string_view kDefaultAssetName = "New Value Storage";

  UpgradeValueStorage() { SetName(std::string(kDefaultAssetName)); }
  std::string_view TypeName() const override { return "UpgradeValueStorage"; }

  /// Authored: entry k belongs to upgrade level k.
  std::vector<UpgradeData> elements;

  /// The number of entries.
  int32_t ElementCount() const { return static_cast<int32_t>(elements.size()); }
  /// Entry `index` itself, shared with the table; the caller keeps 0 <= index < ElementCount().
  const UpgradeData& GetValue(int32_t index) const { return elements[static_cast<size_t>(index)]; }
};
