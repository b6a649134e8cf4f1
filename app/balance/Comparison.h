#pragma once
// Two versions side by side (`balance compare A B`) and one authored value swept over a list
// (`balance --vary`): each version played on the same seeds, its figures beside the others'.

#include <cstdint>
#include <string>
#include <vector>

#include "app/balance/BalanceCommand.h"
#include "app/balance/BalanceRecords.h"
#include "app/balance/BalanceSummary.h"
#include "platform/content/ContentDiff.h"

namespace app::balance {

/// A 95% interval; `valid` false when there was nothing to draw from.
struct Interval {
  double low = 0, high = 0;
  bool valid = false;
};

/// The median of `after` less the median of `before` and its bootstrap 95% interval: `resamples`
/// draws of each sample with replacement, from a generator of fixed `seed`, so the same samples
/// always give the same interval.
Interval BootstrapMedianDifference(const std::vector<double>& before, const std::vector<double>& after,
                                   double& difference, uint32_t seed = 1, int resamples = 2000);

/// One level in both versions.
struct LevelComparison {
  int32_t level = 0;
  double difference = 0;  ///< median time to win, second less first (both won it in some run)
  Interval interval;
};

struct SweepComparison {
  std::string nameA, nameB;  ///< how the page names the versions (their folders)
  SweepSummary a, b;
  std::vector<LevelComparison> levels;
  /// Authored values that differ, when both versions are content folders.
  bool contentCompared = false;
  std::vector<engine::ContentDifference> differences;
};

/// The figures of both sweeps, level by level.
SweepComparison CompareSweeps(const SweepRecords& a, const SweepRecords& b);

/// One value of a sweep over an authored value, and what it played.
struct VaryPoint {
  std::string value;
  SweepSummary summary;
};

/// `balance compare A B`: A and B each a content folder (played with `options`, into OUT/A and
/// OUT/B) or a folder of balance output; writes OUT/compare.html and OUT/compare.json.
int CompareBalance(BalanceOptions options, const std::string& a, const std::string& b);

/// `balance --vary FILE#/pointer=V1,V2,...`: plays each value on the same seeds (into
/// OUT/value-N) and writes OUT/vary.html. Values are JSON, split at the commas between them.
int VaryBalance(BalanceOptions options, const std::string& vary);

/// The values of "V1,V2,..." split at the commas outside brackets and quotes.
std::vector<std::string> SplitValues(const std::string& values);

}  // namespace app::balance
