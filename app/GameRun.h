#pragma once
// One headless game for `kickchain run`: a scene of the content (the main one unless another is
// named) alive in an engine, the command line's taps, key presses and designer calls delivered
// at their game times, the trace, and the figures of the summary.

#include <memory>
#include <string>
#include <vector>

#include "app/AutoPlayer.h"
#include "app/RunCommand.h"
#include "app/RunOptions.h"
#include "platform/content/ContentLoader.h"
#include "platform/content/DesignerCall.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Engine.h"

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
  /// registry, the scene and the templates. False, with every problem in `error`, on bad content
  /// or calls.
  bool Start(std::string& error);

  /// Runs one frame: the taps and key presses due by its game time reach the screen and the
  /// keyboard in it (a key pressed in one frame is let go in the next), and the calls due by
  /// then run right after it.
  void Frame(float frameDelta);

  /// The engine the game runs in.
  engine::Engine& Engine() { return engine_; }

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
  engine::Engine engine_;
  std::unique_ptr<AutoPlayer> player_;  // with --player auto; goes before the engine it taps on
};

}  // namespace app
