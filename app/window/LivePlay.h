#pragma once
// The game of `kickchain play` on content that may change while it plays: each rebuild checks
// the content like `validate`, and only content that plays replaces the running game, in a new
// engine on the same preference store (so at the same level index, with the same gold and
// upgrades). Content that does not play leaves the last good game running and keeps its errors.

#include <memory>
#include <string>

#include "app/GameRun.h"
#include "app/RunOptions.h"
#include "platform/core/Engine.h"

namespace app {

class LivePlay {
 public:
  /// The game `options` describe: content, overrides, scene, save, player and seed. The scripted
  /// taps, keys and calls and the recording belong to the first game only: a rebuilt one plays
  /// on without them.
  explicit LivePlay(RunOptions options);
  ~LivePlay();
  LivePlay(const LivePlay&) = delete;
  LivePlay& operator=(const LivePlay&) = delete;

  /// Loads and checks the content and builds its scene, not yet alive; false with Errors() set.
  bool Load();
  /// Brings the game of the last successful Load() alive, replacing the running one (ended
  /// first, so that its last saves are made before the new one reads them, and its engine is
  /// gone before the new one begins); false with Errors() set when it refuses to start (a --call
  /// that names nothing). Needs a Load().
  bool Start();
  /// Load(), then Start() when it succeeded; false (the running game kept) otherwise. Should the
  /// content change again between the check and the build so that it no longer plays, no game
  /// runs afterwards (CurrentRun() is nullptr) and Errors() says why.
  bool Reload();

  /// The running game and its engine; nullptr before the first Start().
  GameRun* CurrentRun() { return running_.get(); }
  engine::Engine* Current() { return running_ ? &running_->Engine() : nullptr; }
  /// Why the last Load() or Start() failed, one line a problem after a heading; empty after a success.
  const std::string& Errors() const { return errors_; }
  /// How many times Start() replaced a running game.
  int Reloads() const { return reloads_; }

 private:
  // The games refer to these: they live as long as this.
  bool Refuse(const std::string& error);

  // The games refer to these: they live as long as this.
  RunOptions options_, rebuildOptions_;
  std::unique_ptr<GameRun> loaded_, running_;
  bool checked_ = false;  // a rebuild's content checked by Load(), to be built by Start()
  std::string errors_;
  int reloads_ = 0;
};

}  // namespace app
