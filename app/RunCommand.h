#pragma once
// `kickchain run`: plays the content headless at a fixed frame rate, as fast as the machine allows.

#include <memory>
#include <string>

#include "app/RunOptions.h"
#include "platform/prefs/PreferenceStore.h"

namespace app {

/// The figures printed at the end of a run, one `key: value` a line.
struct RunSummary {
  double gameSeconds = 0;
  double wallSeconds = 0;
  int levelsWon = 0;
  int goals = 0;
  int misses = 0;
  /// Balls hit back by an opponent and not scored afterwards.
  int saves = 0;
  /// Balls brought into play: each counts in exactly one of goals, misses, saves and balls in flight.
  int balls = 0;
  /// Balls whose flight was not decided by the end (in the air, or given back by the win button).
  int ballsInFlight = 0;
  int gold = 0;
  int levelIndex = 0;
  int forceLevel = 0;
  int accuracyLevel = 0;
  int partnerLevel = 0;
};

/// Runs the game as `options` say and prints the summary. Returns the process exit code.
int RunHeadless(const RunOptions& options);

/// The store a game plays with: an empty one in memory with `fresh` (nothing is written to any
/// file), else the file `prefsFile` (empty: the user's data directory).
std::unique_ptr<engine::PreferenceStore> OpenPreferences(const std::string& prefsFile, bool fresh);
/// Why the store a game would open cannot be used at all ("--prefs 'x': it is a FIFO, not a
/// regular file"), or empty; nothing to say with `fresh`. Checked before any file is opened.
std::string PreferencesProblem(const std::string& prefsFile, bool fresh);
/// Whether `prefs` holds any of the game's saved keys.
bool HoldsSavedGame(const engine::PreferenceStore& prefs);

/// Writes the summary lines to stdout.
void PrintSummary(const RunSummary& summary);

}  // namespace app
