#include "app/window/LivePlay.h"

#include "app/GameRun.h"
#include "app/PlayableContent.h"
#include "platform/ui/UiSystem.h"

namespace app {

LivePlay::Generation::~Generation() {
  engine.reset();  // its objects were made from the loader's templates and assets
  scene.reset();
}

LivePlay::LivePlay(std::string contentDir, std::string scenePath, std::vector<engine::ContentOverride> overrides)
    : contentDir_(std::move(contentDir)), scenePath_(std::move(scenePath)), overrides_(std::move(overrides)) {
  RegisterContentTypes(types_);
}

LivePlay::~LivePlay() {
  running_.reset();
  loaded_.reset();
}

bool LivePlay::Load() {
  auto generation = std::make_unique<Generation>();
  generation->loader = std::make_unique<engine::ContentLoader>(types_, ContentOf(contentDir_, overrides_));
  std::string error;
  generation->scene = LoadPlayableScene(types_, *generation->loader, contentDir_, scenePath_, error);
  if (!generation->scene) {
    errors_ = error.empty() ? "content \"" + contentDir_ + "\" cannot be played" : error;
    return false;
  }
  errors_.clear();
  loaded_ = std::move(generation);
  return true;
}

void LivePlay::Start() {
  if (!loaded_) return;
  if (running_) ++reloads_;
  running_.reset();
  running_ = std::move(loaded_);
  running_->engine = std::make_unique<engine::Engine>();
  running_->engine->System<engine::UiSystem>();  // clicks reach the tap area through the UI
  running_->engine->LoadScene(std::move(running_->scene));
}

bool LivePlay::Reload() {
  if (!Load()) return false;
  Start();
  return true;
}

}  // namespace app
