#pragma once
// `kickchain replay FILE`: plays a recording again headless, from the save, seed and content it
// names, with its inputs at their frames, and compares every state line and the summary.

#include <cstdint>
#include <string>

#include "app/PlayRecording.h"

namespace app {

/// What `kickchain replay` was asked to do.
struct ReplayOptions {
  std::string file;
  /// The content to play it with; it must be the content the recording was made with.
  std::string contentDir = "content";
  /// Prints the game's log while it replays.
  bool log = false;
};

/// What a replay found.
struct ReplayResult {
  /// 0: every state and the summary matched; 1: a state or the summary differs; 2: bad input.
  int exitCode = 2;
  /// The verdict: what matched, or the first frame that differs and what differs there.
  std::string message;
  /// The first frame whose state differs (0 when none does).
  int64_t firstDifferentFrame = 0;
  /// State lines compared (and found equal) before the verdict.
  int statesMatched = 0;
};

/// Replays `recording` with the content in `contentDir`.
ReplayResult Replay(const Recording& recording, const std::string& contentDir);

/// Reads the file, replays it and prints the verdict (stdout on a match, stderr otherwise).
/// Returns the exit code.
int RunReplay(const ReplayOptions& options);

}  // namespace app
