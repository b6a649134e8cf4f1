#pragma once
// The rows a balance sweep collects from each seeded play, and their CSV form. The same rows
// travel from a worker to the sweep and from a shard's files to a merge, so both read one format.

#include <cstdint>
#include <string>
#include <vector>

namespace app::balance {

/// One level played in one run: from its announcement to its first win, or to the run's end.
struct LevelRow {
  uint32_t seed = 0;
  int32_t level = 0;          ///< level number, 1 for the first
  int32_t templateIndex = 0;  ///< which level template it was made from
  std::string templateFile;   ///< that template's content path ("templates/level_3.json"), or ""
  bool won = false;
  double timeToWin = 0;  ///< game seconds from announcement to the first win (won only)
  int32_t balls = 0, goals = 0, misses = 0, saves = 0;
  int32_t goldEarned = 0, goldSpent = 0;
  int32_t force = 0, accuracy = 0, partner = 0;  ///< upgrade levels at the win (or at the end)
};

/// One upgrade bought.
struct PurchaseRow {
  uint32_t seed = 0;
  int32_t level = 0;         ///< level number it was bought in
  double time = 0;           ///< game seconds
  std::string stat;          ///< force, accuracy or partner
  int32_t upgradeLevel = 0;  ///< the upgrade level bought
  int32_t price = 0;
};

/// Shot outcomes in one level of one run at one accuracy level.
struct ShotRow {
  uint32_t seed = 0;
  int32_t level = 0;
  int32_t accuracy = 0;
  int32_t goals = 0, misses = 0, saves = 0;
};

/// The gold held at one sampled game time.
struct GoldSample {
  uint32_t seed = 0;
  double time = 0;
  int32_t gold = 0;
};

/// Whether one authored thing showed in one level of one run: an upgrade step reached
/// ("force 2", upgrade levels from 1), a trail look ("trail smoke", "trail fire"), an opponent
/// reaction ("knock-down", "stagger", "ragdoll") or a target's popup ("target NAME"). Every thing
/// the level holds gets a row, seen or not.
struct SeenRow {
  uint32_t seed = 0;
  int32_t level = 0;
  std::string what;  ///< no commas
  bool seen = false;
};

/// One run as a whole.
struct RunRow {
  uint32_t seed = 0;
  double gameSeconds = 0;
  int32_t levelsWon = 0;
};

/// Everything a sweep (or a shard of one) collected.
struct SweepRecords {
  std::vector<RunRow> runs;
  std::vector<LevelRow> levels;
  std::vector<PurchaseRow> purchases;
  std::vector<ShotRow> shots;
  std::vector<GoldSample> gold;
  std::vector<SeenRow> seen;

  /// Adds every row of `other`.
  void Append(const SweepRecords& other);
  /// Orders every table by seed, then by its own key, so the output does not depend on the
  /// order runs finished in or shards were named in.
  void Sort();
};

/// The CSV tables a sweep writes, in file order; each name is also the file's stem.
inline constexpr const char* kTableNames[] = {"runs", "levels", "purchases", "shots", "gold", "seen"};

/// The header line of table `name`.
std::string CsvHeader(const std::string& name);
/// Every row of table `name`, one CSV line each, with a newline.
std::string CsvRows(const SweepRecords& records, const std::string& name);
/// Parses one CSV line of table `name` into `records`; false with `error` on a bad line.
bool ParseCsvRow(const std::string& name, const std::string& line, SweepRecords& records, std::string& error);

}  // namespace app::balance
