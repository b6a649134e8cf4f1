#pragma once
// The component at the root of every level template: announces the level, starts it after a
// delay, counts its goals and declares it won at its requirement.

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

namespace engine {
class TypeRegistry;
}

/// One live level copy.
class Level : public engine::Component {
  ENGINE_COMPONENT(Level)

  Level() = default;
  /// Copies the authored fields; the copy starts unscored and without an index.
  Level(const Level& other)
      : Component(other),
        scoreRequirement(other.scoreRequirement),
        levelStartDelay(other.levelStartDelay),
        cameraTargetTransform(other.cameraTargetTransform) {}

  /// Authored: goals needed to win.
  int32_t scoreRequirement = 5;
  /// Authored: seconds from the announcement to the start; also the length of the start hints.
  float levelStartDelay = 2;
  /// Authored: where the camera goes for this level; may be empty.
  engine::TransformRef cameraTargetTransform;

  /// Raises LevelInitialized and LevelProgressChanged now, and LevelStarted `levelStartDelay`
  /// seconds later from the routine host (so also when this level is gone by then).
  void StartLevel();
  /// Sets the level index this copy reports.
  void SetLevelIndex(int32_t value) { levelIndex = value; }
  /// Counts one goal and reports the progress; at or past the requirement raises LevelWon
  /// (again for every further goal) and returns true.
  bool TryWin();
  /// Destroys the level's own object, with the whole copy, at the end of the frame.
  void DestroyLevel();

  /// The level index LevelController gave this copy.
  int32_t LevelIndex() const { return levelIndex; }
  /// Goals scored in this level.
  int32_t CurrentScore() const { return currentScore; }

 private:
  int32_t levelIndex = 0;
  int32_t currentScore = 0;
};
