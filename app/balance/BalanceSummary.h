#pragma once
// The figures a designer reads off a sweep, per level number: time to win over seeds, goal rate
// by accuracy level, purchases, upgrade levels at the win; and the gold held over game time.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/balance/BalanceRecords.h"

namespace app::balance {

/// Median and spread of a set of values.
struct Spread {
  int32_t count = 0;
  double min = 0, p10 = 0, q1 = 0, median = 0, q3 = 0, p90 = 0, max = 0;
};

/// `values` summarised; linear interpolation between the nearest ranks.
Spread SpreadOf(std::vector<double> values);

/// Shots at one accuracy level.
struct GoalRate {
  int32_t goals = 0, shots = 0;
  double Rate() const { return shots > 0 ? static_cast<double>(goals) / shots : 0; }
};

/// The runs in which something showed, of the runs that could have seen it.
struct Share {
  int32_t runs = 0, of = 0;
  double Rate() const { return of > 0 ? static_cast<double>(runs) / of : 0; }
};

/// When one upgrade step was bought in one level, over the runs that bought it.
struct PurchaseStep {
  std::string stat;          ///< force, accuracy or partner
  int32_t upgradeLevel = 0;  ///< the upgrade level bought (1 for the first purchase)
  Spread time;               ///< game seconds of the run when it was bought
};

struct LevelFigures {
  int32_t level = 0;
  int32_t templateIndex = 0;  ///< the entry of the level list it was made from
  std::string templateFile;   ///< that template's content path ("templates/level_3.json"), or ""
  int32_t played = 0;         ///< runs that reached this level
  int32_t won = 0;            ///< runs that won it
  Spread timeToWin;           ///< over the runs that won it
  std::map<int32_t, GoalRate> goalRateByAccuracy;
  std::map<std::string, double> purchasesPerRun;  ///< mean purchases of each stat while playing it
  Spread force, accuracy, partner;                ///< upgrade levels at the win
  double goalsPerRun = 0, missesPerRun = 0, savesPerRun = 0;
  double goldEarnedPerRun = 0, goldSpentPerRun = 0;
  /// Every step bought in this level by some run, stat by stat, in upgrade order.
  std::vector<PurchaseStep> purchaseSteps;
  /// Each thing the level holds (SeenRow's names) and the runs that saw it of those that had it.
  std::map<std::string, Share> seen;
};

/// Gold held at one sampled game time, over the runs that lasted that long.
struct GoldPoint {
  double time = 0;
  Spread gold;
};

struct SweepSummary {
  int32_t runs = 0;
  uint32_t firstSeed = 0, lastSeed = 0;
  double gameSeconds = 0;  ///< the longest run
  std::vector<LevelFigures> levels;
  std::vector<GoldPoint> gold;
};

/// The figures of `records` (sorted or not).
SweepSummary Summarise(const SweepRecords& records);

/// `text` as a JSON string.
std::string JsonText(const std::string& text);

/// summary.json: the figures as a JSON document, numbers with fixed precision.
std::string SummaryJson(const SweepSummary& summary);

}  // namespace app::balance
