/*
 * Turns a saved counter into live levels. The counter is read on creation, CreateLevel wraps it
 * onto a template and starts the copy, and a win stores the following number while the running one
 * waits for the advance, so the two differ in between. CreateLevel does not clear away an earlier
 * level, so DestroyCurrentLevel has to come before it or the old level loses its handle.
 */
#include "game/level/LevelController.h"

#include <limits>

#include "framework/core/events/EventController.h"
#include "game/progress/PrefsWrapper.h"
#include "platform/core/Engine.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"

using D_Framework::Events::D_EventHandler;
using D_Framework::Events::EventController;
using D_Framework::Events::ObservedEventType;

void LevelController::OnCreate() {
  Singleton::OnCreate();
  // A rejected duplicate stops here: it reads no save and adds no listener, so it does not handle
  // wins as well.
  if (WasRejected()) return;
  LoadData();
  EventController::AddListener(ObservedEventType::LevelWon,
                               D_EventHandler::Bind<&LevelController::SaveWonLevel>(*this));
}

const engine::SceneObject* LevelController::ChooseTemplate() const {
  const int64_t count = static_cast<int64_t>(levelPrefabs.size());
  if (count == 0) {
    engine::Log::Error("LevelController: no level templates in levelPrefabs; no level is made");
    return nullptr;
  }
  int64_t index = alwaysCreatedIndex != -1 ? alwaysCreatedIndex : currentLevelIndex;
  // Wraps past the last template: with 3 templates, index 7 picks 7 % 3 = 1, and a fixed index of
  // 5 picks 2.
  if (index >= count) index %= count;
  // Only an alwaysCreatedIndex below -1 gets here, since LoadData lifts a negative saved index to
  // 0.
  if (index < 0) {
    engine::Log::Error(
        engine::Format("LevelController: template index {0} names no level template; no level is made", index));
    return nullptr;
  }
  const engine::SceneObject* chosen = levelPrefabs[static_cast<size_t>(index)].Get();
  if (!chosen)
    engine::Log::Error(
        engine::Format("LevelController: levelPrefabs[{0}] refers to no template; no level is made", index));
  return chosen;
}

void LevelController::CreateLevel() {
  const engine::SceneObject* chosen = ChooseTemplate();
  if (!chosen) return;
  engine::SceneObject& copy = engine::Instantiate(*chosen);
  Level* level = copy.GetComponent<Level>();
  if (!level) {
    engine::Log::Error(
        engine::Format("LevelController: template \"{0}\" has no Level at its root; no level is made", chosen->Name()));
    // The copy exists by now, so it is destroyed rather than left behind with no handle to it.
    engine::Destroy(copy);
    return;
  }
  // Stored before StartLevel, so code that runs during the start already finds this level through
  // CurrentLevel().
  currentLevel = engine::Handle<Level>(level);
  // The level gets the unwrapped index: 7 stays 7 even when template 1 was used.
  level->SetLevelIndex(currentLevelIndex);
  level->StartLevel();
}

void LevelController::IncreaseCurrentLevelIndex() {
  currentLevelIndex = NextLevelIndex();
  // After a win the store holds this index already, on the disk: nothing is written or synced.
  PrefsWrapper::Save save(engine::SaveDurability::PowerSafe);
  SaveData();
}

int32_t LevelController::NextLevelIndex() const {
  // The index has no upper bound in play; it stops at the largest int rather than wrapping.
  return currentLevelIndex < std::numeric_limits<int32_t>::max() ? currentLevelIndex + 1 : currentLevelIndex;
}

void LevelController::RaiseLevelWon() {
  // A won level is the progress a power cut must never take back; the goals' gold and the
  // purchases before it are worth no wait (the win resets them).
  PrefsWrapper::Save save(engine::SaveDurability::PowerSafe);
  EventController::TriggerEvent(ObservedEventType::LevelWon);
}

// With running index 4 this stores 5 and keeps 4 in memory; the later advance stores 5 again.
void LevelController::SaveWonLevel() { PrefsWrapper::SetInt(CURRENT_LEVEL_INDEX_PREFS_KEY, NextLevelIndex()); }

void LevelController::DestroyCurrentLevel() {
  if (Level* level = currentLevel.Get()) level->DestroyLevel();
  currentLevel.Reset();
}

int32_t LevelController::CurrentLevelIndex() const {
  if (alwaysCreatedIndex != -1) return alwaysCreatedIndex;
  if (levelPrefabs.empty()) return -1;
  // The empty check above also keeps this from dividing by zero.
  return currentLevelIndex % static_cast<int32_t>(levelPrefabs.size());
}

void LevelController::SaveData() { PrefsWrapper::SetInt(CURRENT_LEVEL_INDEX_PREFS_KEY, currentLevelIndex); }

void LevelController::LoadData() {
  currentLevelIndex = PrefsWrapper::GetInt(CURRENT_LEVEL_INDEX_PREFS_KEY);
  if (currentLevelIndex < 0) {
    engine::Log::Error(engine::Format("LevelController: saved {0} is {1}, below 0; using 0",
                                      CURRENT_LEVEL_INDEX_PREFS_KEY, currentLevelIndex));
    // Corrected in memory only; the store keeps the negative value until the next save.
    currentLevelIndex = 0;
  }
}

void LevelController::ResetLevelState() {
  alwaysCreatedIndex = -1;
  PrefsWrapper::Save save(engine::SaveDurability::PowerSafe);
  // Writes 0 directly, because SaveData would store the running index.
  PrefsWrapper::SetInt(CURRENT_LEVEL_INDEX_PREFS_KEY, 0);
}

void LevelController::WinLevel() { RaiseLevelWon(); }
