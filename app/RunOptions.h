#pragma once
// What `kickchain run` was asked to do, parsed and checked from its command line.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/content/ContentOverride.h"
#include "platform/content/DesignerCall.h"
#include "platform/input/Key.h"

namespace app {

/// A designer button to run at a game time: --call TIME:OBJECT:Component.Operation.
struct TimedCall : engine::DesignerCallRequest {
  std::string original;  ///< the argument as given, for messages
};

/// A key press at a game time: --key TIME:KEY.
struct TimedKey {
  double time = 0;
  engine::Key key = engine::Key::None;
  std::string original;  ///< the argument as given, for messages
};

enum class PlayerKind { Auto, Idle };

/// How the automatic player plays (seconds, each at least 0).
struct AutoPlayerHabits {
  /// Seconds between two taps on the pitch.
  double pitchTapInterval = 1.0;
  /// Seconds between two upgrade purchases.
  double upgradeTapInterval = 0.5;
  /// Seconds the win panel is looked at before its button is tapped.
  double winReactionTime = 1.0;
};

/// The longest game time an option may name: a billion seconds (some 31 years of play) is beyond
/// any run, and keeps frame counts and times exact.
inline constexpr double kMaxGameSeconds = 1e9;

/// The whole frames that play `seconds` of game time at `fps`: rounded up (a float sum's hair past
/// a whole frame aside), so any time above 0 plays at least one frame.
int64_t FramesToPlay(double seconds, int fps);

/// The scene a run or the window plays when none is named.
inline constexpr const char* kMainSceneName = "main";

struct RunOptions {
  std::string contentDir = "content";
  /// Authored values replaced for this run (--set), checked like the content.
  std::vector<engine::ContentOverride> overrides;
  /// The scene played: scenes/<scene>.json under the content folder.
  std::string scene = kMainSceneName;
  std::string prefsFile;  ///< empty: the user's data directory
  bool fresh = false;     ///< plays from an empty store in memory; no file is read or written
  double seconds = 300;
  int fps = 60;
  uint32_t seed = 0;
  PlayerKind player = PlayerKind::Auto;
  AutoPlayerHabits habits;
  bool quiet = false;
  /// Prints the content's warnings (whatever `quiet` says); off for plays after the first of
  /// one content.
  bool contentWarnings = true;
  bool trace = false;
  std::vector<double> taps;
  std::vector<TimedCall> calls;
  /// Keys pressed (and let go a frame later) at their game times.
  std::vector<TimedKey> keys;
  /// Writes a recording of the play to this file as it goes (--record FILE).
  std::string recordFile;
  /// Keeps a recording in memory even without a file (the page).
  bool record = false;
  /// A recording ends at this frame while the play goes on (0: it lasts as long as the play).
  int64_t recordFrameLimit = 0;
};

/// The largest window side `ParseWindowSize` accepts, in pixels.
inline constexpr int kMaxWindowSide = 16384;

/// Parses a window size "WxH" (pixels, each 1 to kMaxWindowSide, "x" or "X" between them); on
/// failure returns false, leaves the size as it was and fills `error`.
bool ParseWindowSize(const std::string& text, int& width, int& height, std::string& error);

/// Parses "TIME:OBJECT:Component.Operation"; on failure returns false and fills `error`.
bool ParseTimedCall(const std::string& text, TimedCall& call, std::string& error);

/// Parses "TIME:KEY" (TIME from 0 to kMaxGameSeconds, KEY a key name such as Space or A); on
/// failure returns false and fills `error`.
bool ParseTimedKey(const std::string& text, TimedKey& key, std::string& error);

/// The content path of the scene named `scene` ("prototype" -> "scenes/prototype.json"; a
/// trailing ".json" is allowed); false with `error` for a name that is empty or leaves scenes/.
bool ScenePath(const std::string& scene, std::string& path, std::string& error);

/// ScenePath, and the scene's file checked to be in `contentDir`: a scene that is not there is
/// refused naming the closest scene there is and every one there is. A content folder that is not
/// there, or that has no main scene, is left to the content loader's own error, as validate gives it.
bool FindScene(const std::string& contentDir, const std::string& scene, std::string& path, std::string& error);

}  // namespace app
