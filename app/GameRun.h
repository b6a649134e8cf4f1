#pragma once
// One game, as `kickchain run`, the window, the page and `kickchain replay` play it: a scene of
// the content (the main one unless another is named) alive in an engine, the command line's taps,
// key presses and designer calls delivered at their game times, the automatic player, the trace,
// the figures of the summary and the play's recording.

#include <memory>
#include <string>
#include <vector>

#include "app/AutoPlayer.h"
#include "app/PlayRecording.h"
#include "app/RunCommand.h"
#include "app/RunOptions.h"
#include "platform/content/ContentLoader.h"
#include "platform/content/DesignerCall.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Engine.h"

namespace engine {
class Rigidbody;
}

namespace app {

/// Registers every type content may name: the engine's, the framework's and the game's.
void RegisterContentTypes(engine::TypeRegistry& types);

/// The content path of the scene a run plays.
inline constexpr const char* kMainScenePath = "scenes/main.json";

class GameRun {
 public:
  explicit GameRun(const RunOptions& options);
  ~GameRun();
  GameRun(const GameRun&) = delete;
  GameRun& operator=(const GameRun&) = delete;

  /// Loads the scene (--scene, else the main one) and runs every playability check on it, bringing nothing alive (so
  /// no save is touched). False, with every problem in `error`, on bad content.
  bool Load(std::string& error);
  /// Loads (unless Load did) and brings the scene alive, then checks every --call against the
  /// registry, the scene and the templates. With a recording asked for, it starts here, from the
  /// active preference store's saved values. False, with every problem in `error`, on bad content,
  /// calls or a recording file that cannot be made.
  bool Start(std::string& error);

  /// Runs one frame: the taps and key presses due by its game time reach the screen and the
  /// keyboard in it (a key pressed in one frame is let go in the next), and the calls due by
  /// then run right after it. A recording notes the screen size before the tick, what the tick
  /// applied, the calls, and every kStateIntervalSeconds the state.
  void Frame(float frameDelta);

  /// Binds and runs a designer button now (between frames), noted in the recording; false, with
  /// an error line, when the object, its component or the button is not there.
  bool RunDesignerCall(const std::string& objectPath, const std::string& componentType, const std::string& operation);
  /// Notes in the recording a designer button that ran between frames by other means (the
  /// window's inspector).
  void NoteDesignerCall(const std::string& objectPath, const std::string& componentType, const std::string& operation);

  /// Ends the recording, if one is made, with the state and the summary as they stand; false with
  /// `error` when its file could not be written.
  bool FinishRecording(std::string& error);
  /// The recording kept in memory (RunOptions::record) so far, with its ending as of now (empty
  /// without one): what the page stores.
  std::string RecordingText();
  /// Whether a recording is being made (and not yet finished).
  bool IsRecording() const { return recorder_ && !recorder_->Finished(); }

  /// The state as a recording's state line keeps it, after the frame just played.
  void Snapshot(StateSnapshot& state);
  /// The path of the active body at `index` in Snapshot's order, for messages.
  std::string ActiveBodyPath(size_t index);
  /// The summary as it stands (wall seconds left at 0).
  RunSummary Summary() const;

  /// The engine the game runs in.
  engine::Engine& Engine() { return engine_; }

  /// The content path of the file `built` (an object, component or asset of the loaded content)
  /// was written in ("templates/level_1.json"), or "".
  std::string ContentFileOf(const void* built) const { return loader_ ? loader_->WhereWritten(built).file : ""; }

  /// The engine's game time.
  double GameTime() const { return engine_.GameTime(); }

  /// Writes levels won, the ball counts, gold, level index and upgrade levels as they stand into `summary`.
  void Fill(RunSummary& summary) const;

 private:
  class Tracer;

  /// Whether `path` names an object of the scene, or one a template makes (its root's name
  /// first), that has a component `button` runs on.
  bool CallTargetExists(const std::string& path, const engine::DesignerButton& button);
  bool CheckCalls(std::string& error);
  void DeliverTapsDue(double frameTime);
  void DeliverKeysDue(double frameTime);
  void RunCallsDue();
  bool StartRecording(std::string& error);
  void NoteStateIfDue();

  const RunOptions& options_;
  std::vector<double> taps_;       // sorted
  std::vector<TimedCall> calls_;   // sorted by time, stable
  std::vector<TimedKey> keys_;     // sorted by time, stable
  std::vector<engine::Key> held_;  // pressed for the last frame; let go before the next
  std::string scenePath_;
  size_t nextTap_ = 0;
  size_t nextKey_ = 0;
  size_t nextCall_ = 0;

  // Declared in this order so that the engine goes first, then the handlers it may call, then
  // the content its objects were made from.
  engine::TypeRegistry types_;
  std::unique_ptr<engine::ContentLoader> loader_;
  std::unique_ptr<engine::Scene> loaded_;  // between Load and Start
  std::unique_ptr<Tracer> tracer_;
  std::unique_ptr<PlayRecorder> recorder_;  // the engine's input listener: goes after the engine
  std::vector<engine::Rigidbody*> bodies_;  // reused by Snapshot
  StateSnapshot state_;                     // reused by Frame's state lines
  engine::Engine engine_;
  std::unique_ptr<AutoPlayer> player_;  // with --player auto; goes before the engine it taps on
};

}  // namespace app
