/*
 * Converts between key values and their text names through one table indexed by the key's numeric
 * value, read directly one way and searched linearly the other.
 */
#include "platform/input/Key.h"

#include <array>

namespace engine {

namespace {
// Position is the only link to the enum: Key::A is 1, so "A" must stay at index 1.
constexpr std::array<std::string_view, kKeyCount> kNames = {
    "None",      "A",         "B",          "C",           "D",
    "E",         "F",         "G",          "H",           "I",
    "J",         "K",         "L",          "M",           "N",
    "O",         "P",         "Q",          "R",           "S",
    "T",         "U",         "V",          "W",           "X",
    "Y",         "Z",         "Alpha0",     "Alpha1",      "Alpha2",
    "Alpha3",    "Alpha4",    "Alpha5",     "Alpha6",      "Alpha7",
    "Alpha8",    "Alpha9",    "Space",      "Return",      "Escape",
    "Tab",       "Backspace", "LeftArrow",  "RightArrow",  "UpArrow",
    "DownArrow", "LeftShift", "RightShift", "LeftControl", "RightControl",
    "F1",        "F2",        "F3",         "F4",          "F5",
    "F6",        "F7",        "F8",         "F9",          "F10",
    "F11",       "F12",
};
// A forgotten name would leave the last entry empty and stop the build here.
static_assert(kNames.back() == "F12", "one name per key, in enumeration order");
}  // namespace

// Key is unsigned, so the upper bound check suffices; Key::Count, 62, is the first value to fail
// it.
std::string_view KeyName(Key key) {
  auto index = static_cast<size_t>(key);
  return index < kNames.size() ? kNames[index] : std::string_view{};
}

// "None" yields Key::None, which is distinct from the empty result for an unknown name.
std::optional<Key> KeyFromName(std::string_view name) {
  for (size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<Key>(i);
  return std::nullopt;
}

}  // namespace engine
