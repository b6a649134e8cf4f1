#pragma once
// `kickchain balance`: many seeded plays of the content on all cores, each from an empty store
// kept in memory, written out as CSV tables, summary.json and report.html; and `balance merge`,
// which joins the outputs of shards of one sweep into the report the whole sweep would give.

#include <cstdint>
#include <string>
#include <vector>

#include "app/RunOptions.h"
#include "app/balance/BalanceRecords.h"

namespace app::balance {

struct BalanceOptions {
  /// How each play runs: content, seconds, fps, the automatic player's habits. Its prefs, taps,
  /// calls and seed are not used.
  RunOptions play;
  int32_t runs = 20;
  int32_t jobs = 0;  ///< 0: one worker per core
  uint32_t seedFrom = 1;
  std::string outDir;
  /// Game seconds between two samples of the gold held.
  double goldSampleInterval = 5;
  /// Plays the same seeds with the idle player too (into outDir/idle), on the same page.
  bool alsoIdle = false;
};

/// Runs the sweep and writes its files. Returns the exit code: 0, 2 on bad input (checked before
/// any run starts), 1 when some runs failed (their seeds are listed; the others are written).
int RunBalance(const BalanceOptions& options);

/// Reads the tables of a sweep's output folder `dir` into `records`; false with `error` naming
/// the file and line that cannot be read.
bool ReadSweep(const std::string& dir, SweepRecords& records, std::string& error);

/// Merges the outputs in `shardDirs` into `outDir`. Returns the exit code.
int MergeBalance(const std::vector<std::string>& shardDirs, const std::string& outDir);

}  // namespace app::balance
