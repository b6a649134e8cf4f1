#pragma once
// Keyboard keys of the window system, as the engine names them.

#include <cstdint>

#include "platform/input/Key.h"

namespace app {

/// The engine key for an SDL key code, or Key::None for keys the engine does not know.
engine::Key KeyFromSdlKeycode(int32_t keycode);
/// The SDL key code of an engine key (the main one where several map to it); 0 for Key::None.
int32_t SdlKeycodeFromKey(engine::Key key);

}  // namespace app
