#include "app/window/LivePlay.h"

#include <utility>

#include "app/PlayableContent.h"
#include "platform/content/ContentLoader.h"
#include "platform/content/TypeRegistry.h"

namespace app {

LivePlay::LivePlay(RunOptions options) : options_(std::move(options)), rebuildOptions_(options_) {
  // A rebuild plays on without what was scripted or recorded for the first game.
  rebuildOptions_.taps.clear();
  rebuildOptions_.keys.clear();
  rebuildOptions_.calls.clear();
  rebuildOptions_.recordFile.clear();
  rebuildOptions_.contentWarnings = false;
}

LivePlay::~LivePlay() { running_.reset(); }

bool LivePlay::Load() {
  if (!running_) {
    // The first game is built at once: nothing runs yet whose engine it could displace.
    auto run = std::make_unique<GameRun>(options_);
    std::string error;
    if (!run->Load(error)) return Refuse(error);
    loaded_ = std::move(run);
    errors_.clear();
    return true;
  }
  // While a game runs its engine is the current one, and a second engine may only begin once it
  // has ended: the changed content is checked on its own here and built in Start().
  engine::TypeRegistry types;
  RegisterContentTypes(types);
  engine::ContentLoader loader(types, ContentOf(rebuildOptions_.contentDir, rebuildOptions_.overrides));
  std::string scenePath, error;
  if (!FindScene(rebuildOptions_.contentDir, rebuildOptions_.scene, scenePath, error)) return Refuse(error);
  if (!LoadPlayableScene(types, loader, rebuildOptions_.contentDir, scenePath, error, false)) return Refuse(error);
  checked_ = true;
  errors_.clear();
  return true;
}

bool LivePlay::Refuse(const std::string& error) {
  errors_ = error.empty() ? "content \"" + options_.contentDir + "\" cannot be played" : error;
  return false;
}

bool LivePlay::Start() {
  std::string error;
  if (checked_) {
    checked_ = false;
    ++reloads_;
    running_.reset();  // its last saves are made before the new game reads them
    running_ = std::make_unique<GameRun>(rebuildOptions_);
    if (!running_->Load(error) || !running_->Start(error)) {  // changed again in between
      running_.reset();
      return Refuse(error);
    }
    return true;
  }
  if (!loaded_) return false;
  running_ = std::move(loaded_);
  if (!running_->Start(error)) return Refuse(error);
  return true;
}

bool LivePlay::Reload() { return Load() && Start(); }

}  // namespace app
