#pragma once
// What a save of the preference store must survive before it returns.

namespace engine {

/// How far a save must reach before its outermost EndSave returns.
enum class SaveDurability {
  /// The end of the program (a kill, a crash): the commit is in the file, which the system's cache
  /// holds. A power cut may take the file back to an earlier save, never to a part of one.
  CrashSafe,
  /// A power cut too: the commit and every one before it are on the disk.
  PowerSafe,
};

}  // namespace engine
