#pragma once
// Keyboard keys the engine knows, and their names as content files and the window write them.

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

enum class Key : uint8_t {
  None,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Alpha0,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  Space,
  Return,
  Escape,
  Tab,
  Backspace,
  LeftArrow,
  RightArrow,
  UpArrow,
  DownArrow,
  LeftShift,
  RightShift,
  LeftControl,
  RightControl,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Count  ///< Number of keys; not a key.
};

/// Number of key values, None included.
inline constexpr int kKeyCount = static_cast<int>(Key::Count);

/// The key's name ("A", "Alpha1", "Space", "F5"); "None" for None, "" for values that are no key.
std::string_view KeyName(Key key);
/// The key with that name (exact, case-sensitive), or nothing.
std::optional<Key> KeyFromName(std::string_view name);

}  // namespace engine
