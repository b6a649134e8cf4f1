#pragma once
// The identifiers of the event bus. Values are fixed: content and traces refer to them by number.

#include <cstdint>

namespace D_Framework::Events {

/// What happened; each event carries one fixed payload record, or nothing.
enum class ObservedEventType : int32_t {
  Default = 0,                    ///< free for debugging tools; no payload fixed
  GameStarted = 1,                ///< reserved; nothing raises it
  InputReceived = 2,              ///< a kick request; no payload
  LevelStarted = 3,               ///< the level's start delay has passed; no payload
  LevelProgressChanged = 4,       ///< LevelProgressChangedData
  LevelWon = 5,                   ///< the level's requirement is met; no payload
  LevelControllerConfigured = 6,  ///< reserved; nothing raises it
  LevelInitialized = 7,           ///< LevelInitializedData
  UpgradeBought = 8,              ///< a stat upgrade was bought; no payload
};

}  // namespace D_Framework::Events
