#pragma once
// The game of `kickchain play` on content that may change while it plays: each rebuild checks
// the content like `validate`, and only content that plays replaces the running game, in a new
// engine on the same preference store (so at the same level index, with the same gold and
// upgrades). Content that does not play leaves the last good game running and keeps its errors.

#include <memory>
#include <string>
#include <vector>

#include "platform/content/ContentLoader.h"
#include "platform/content/ContentOverride.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

namespace app {

class LivePlay {
 public:
  /// The scene `scenePath` ("scenes/main.json") of the content folder `contentDir`, with `overrides`.
  LivePlay(std::string contentDir, std::string scenePath, std::vector<engine::ContentOverride> overrides);
  ~LivePlay();
  LivePlay(const LivePlay&) = delete;
  LivePlay& operator=(const LivePlay&) = delete;

  /// Loads and checks the content and builds its scene, not yet alive; false with Errors() set.
  bool Load();
  /// Brings the scene built by the last successful Load() alive in a new engine, which replaces
  /// the running one (destroyed first, so that its last saves are made before the new one reads
  /// them). Needs a successful Load().
  void Start();
  /// Load(), then Start() when it succeeded; false (the running game kept) otherwise.
  bool Reload();

  /// The running engine; nullptr before the first Start().
  engine::Engine* Current() { return running_ ? running_->engine.get() : nullptr; }
  /// The registry the content was loaded with (the inspector reads it).
  const engine::TypeRegistry& Types() const { return types_; }
  /// Why the last Load() failed, one line a problem after a heading; empty after a success.
  const std::string& Errors() const { return errors_; }
  /// How many times Start() replaced a running game.
  int Reloads() const { return reloads_; }

 private:
  // One build of the content and the engine that plays it; the engine goes first.
  struct Generation {
    std::unique_ptr<engine::ContentLoader> loader;
    std::unique_ptr<engine::Scene> scene;  // built, until Start() hands it to the engine
    std::unique_ptr<engine::Engine> engine;
    ~Generation();
  };

  std::string contentDir_, scenePath_;
  std::vector<engine::ContentOverride> overrides_;
  engine::TypeRegistry types_;
  std::unique_ptr<Generation> loaded_, running_;
  std::string errors_;
  int reloads_ = 0;
};

}  // namespace app
