#pragma once
// The game's only way to the preference store: one static operation per store operation, each
// able to log its call for debugging. Keys and texts are views, so a save builds no string.

#include <string>
#include <string_view>

#include "platform/prefs/SaveDurability.h"

namespace engine {
class PreferenceStore;
}

/// Static mirror of the active engine preference store; logs every access while showPrefsChange is set.
class PrefsWrapper {
 public:
  /// When true, each operation writes one info line naming its call before it touches the store.
  static bool showPrefsChange;

  /// Stores `f` under `key`.
  static void SetFloat(std::string_view key, float f);
  /// Stores `i` under `key`.
  static void SetInt(std::string_view key, int i);
  /// Stores `s` under `key`.
  static void SetString(std::string_view key, std::string_view s);
  /// Whether `key` holds a value.
  static bool HasKey(std::string_view key);
  /// The int under `key`, `value` if absent (or stored as another type).
  static int GetInt(std::string_view key, int value);
  /// The int under `key`, 0 if absent.
  static int GetInt(std::string_view key);
  /// The string under `key`, `value` if absent.
  static std::string GetString(std::string_view key, std::string_view value);
  /// The string under `key`, empty if absent.
  static std::string GetString(std::string_view key);
  /// The float under `key`, `value` if absent.
  static float GetFloat(std::string_view key, float value);
  /// The float under `key`, 0 if absent.
  static float GetFloat(std::string_view key);
  /// Removes `key`; an absent key is no error.
  static void DeleteKey(std::string_view key);

  /// Opens a save of the active store: the writes until the matching EndSave commit together, in
  /// one transaction. Saves nest; the outermost EndSave commits, and waits for the disk when any of
  /// them is PowerSafe (a won level: what a power cut must never take back).
  static void BeginSave(engine::SaveDurability durability = engine::SaveDurability::CrashSafe);
  /// Closes the save opened by the matching BeginSave.
  static void EndSave();

  /// The writes made during its lifetime form one save (BeginSave ... EndSave), on the store that
  /// was active when it began.
  class Save {
   public:
    explicit Save(engine::SaveDurability durability = engine::SaveDurability::CrashSafe);
    ~Save();
    Save(const Save&) = delete;
    Save& operator=(const Save&) = delete;

   private:
    engine::PreferenceStore& store_;
  };
};
