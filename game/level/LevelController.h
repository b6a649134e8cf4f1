#pragma once
// Keeps the level templates and the saved level index, and makes, indexes and destroys the one
// live level. Levels go on without end: after the last template the choice starts again from
// the first, while the level index keeps counting.

#include <cstdint>
#include <vector>

#include "framework/core/Singleton.h"
#include "game/level/Level.h"
#include "game/progress/ISaving.h"
#include "game/progress/SavedKeys.h"
#include "platform/core/SceneObject.h"

namespace engine {
class TypeRegistry;
}

/// The scene singleton of the level lifecycle.
class LevelController : public D_Framework::Singleton<LevelController>, public ISaving {
  ENGINE_COMPONENT(LevelController)

  /// Saved key of the level index.
  static constexpr const char* CURRENT_LEVEL_INDEX_PREFS_KEY = ::CURRENT_LEVEL_INDEX_PREFS_KEY;

  LevelController() = default;
  /// Copies the authored fields only.
  LevelController(const LevelController& other)
      : Singleton(other), ISaving(), levelPrefabs(other.levelPrefabs), alwaysCreatedIndex(other.alwaysCreatedIndex) {}

  /// Authored: the level templates (their detached roots), in the order levels use them.
  std::vector<engine::ObjectRef> levelPrefabs;
  /// Authored: -1 chooses the template by the level index; any other value always makes that one.
  int32_t alwaysCreatedIndex = -1;

  /// Makes the level of the current level index from its template, gives it the level index and
  /// starts it. Without a usable template it writes an error line and makes nothing.
  void CreateLevel();
  /// Adds 1 to the level index and saves it at once, on the disk (a power-safe save).
  void IncreaseCurrentLevelIndex();
  /// Raises LevelWon inside one power-safe save, so that what its listeners write (the economy's
  /// reset, the next level's index) commits together and is on the disk before the game goes on:
  /// a quit, a kill or a power cut at any moment after the win keeps it.
  static void RaiseLevelWon();
  /// Destroys the current level, if there is a live one, and forgets it.
  void DestroyCurrentLevel();

  /// Writes the level index under "CurrentLevel".
  void SaveData() override;
  /// Reads the level index from "CurrentLevel" (0 when absent; a negative value becomes 0 with
  /// an error line).
  void LoadData() override;

  /// The level that exists now, or nullptr.
  Level* CurrentLevel() const { return currentLevel.Get(); }
  /// The template index of the current level: `alwaysCreatedIndex` when set (not wrapped), else
  /// the level index modulo the number of templates; -1 while there are no templates.
  int32_t CurrentLevelIndex() const;
  /// The level index: 0 for the first level, +1 per level advanced, without upper bound.
  int32_t LevelIndex() const { return currentLevelIndex; }
  /// The index the next advance gives; it stops at the largest int rather than wrapping.
  int32_t NextLevelIndex() const;

 protected:
  void OnCreate() override;

 private:
  friend void RegisterLevelFlowTypes(engine::TypeRegistry& types);

  /// Designer button: choose templates by the level index again and save level 0, leaving the
  /// running level index as it is (the next advance overwrites the saved 0).
  void ResetLevelState();
  /// Designer button: raises LevelWon without scoring.
  void WinLevel();
  /// The LevelWon handler: saves the next level's index at once, so that a restart after the win
  /// starts the next level instead of replaying the won one from nothing. The running index
  /// changes only with the advance.
  void SaveWonLevel();

  /// The template CreateLevel makes now, or nullptr with an error line.
  const engine::SceneObject* ChooseTemplate() const;

  engine::Handle<Level> currentLevel;
  int32_t currentLevelIndex = 0;
};
