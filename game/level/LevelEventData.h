#pragma once
// The payload records of the level's bus events, copied into the payload.

#include <cstdint>

#include "platform/core/SceneObject.h"

/// LevelInitialized: where the camera goes, how long the start hints last, which level it is.
struct LevelInitializedData {
  LevelInitializedData() = default;
  LevelInitializedData(engine::TransformRef _cameraPositionTarget, float _tutorialSequenceLength, int32_t _levelIndex)
      : cameraPositionTarget(_cameraPositionTarget),
        tutorialSequenceLength(_tutorialSequenceLength),
        levelIndex(_levelIndex) {}
  /// The camera's target for this level; may be empty.
  engine::TransformRef cameraPositionTarget;
  /// Seconds from the announcement to the start.
  float tutorialSequenceLength = 0;
  /// The level index (not the template index).
  int32_t levelIndex = 0;
};

/// LevelProgressChanged: goals scored and goals needed.
struct LevelProgressChangedData {
  LevelProgressChangedData() = default;
  LevelProgressChangedData(int32_t _currentProgress, int32_t _targetProgress)
      : currentProgress(_currentProgress), targetProgress(_targetProgress) {}
  int32_t currentProgress = 0;
  int32_t targetProgress = 0;
};

/// A level index record; no event carries it at present.
struct LevelControllerData {
  LevelControllerData() = default;
  explicit LevelControllerData(int32_t _levelIndex) : levelIndex(_levelIndex) {}
  int32_t levelIndex = 0;
};
