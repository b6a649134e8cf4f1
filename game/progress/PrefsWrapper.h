#pragma once
// The game's only way to the preference store: one static operation per store operation, each
// able to log its call for debugging.

#include <string>

/// Static mirror of the active engine preference store; logs every access while showPrefsChange is set.
class PrefsWrapper {
 public:
  /// When true, each operation writes one info line naming its call before it touches the store.
  static bool showPrefsChange;

  /// Stores `f` under `key`.
  static void SetFloat(const std::string& key, float f);
  /// Stores `i` under `key`.
  static void SetInt(const std::string& key, int i);
  /// Stores `s` under `key`.
  static void SetString(const std::string& key, const std::string& s);
  /// Whether `key` holds a value.
  static bool HasKey(const std::string& key);
  /// The int under `key`, `value` if absent (or stored as another type).
  static int GetInt(const std::string& key, int value);
  /// The int under `key`, 0 if absent.
  static int GetInt(const std::string& key);
  /// The string under `key`, `value` if absent.
  static std::string GetString(const std::string& key, const std::string& value);
  /// The string under `key`, empty if absent.
  static std::string GetString(const std::string& key);
  /// The float under `key`, `value` if absent.
  static float GetFloat(const std::string& key, float value);
  /// The float under `key`, 0 if absent.
  static float GetFloat(const std::string& key);
  /// Removes `key`; an absent key is no error.
  static void DeleteKey(const std::string& key);
};
