#pragma once
// The persistent key-value preference store: typed values (32-bit int, 32-bit float, string)
// under string keys, kept in one SQLite file.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/prefs/SaveDurability.h"

namespace engine {

/// The open database behind a store and its prepared statements; defined with the store.
struct PreferenceDatabase;

/// A persistent map from string keys to 32-bit ints, 32-bit floats and strings.
///
/// Each key holds one value of one type; setting a key replaces its value and its type. A read of
/// the wrong type answers the default with one error line naming the key and the value found (a
/// float stored under "k" reads as the default through GetInt). Writes are grouped into saves: the
/// writes between BeginSave and the matching EndSave (or of one Save's lifetime) commit together in
/// one transaction before the outermost EndSave returns; a write outside any save is a save of its
/// own. A save is crash-safe (in the file: a killed process keeps it) unless one of the saves
/// nested in it asks to be power-safe: then it returns once it and every earlier save are on the
/// disk, and so does closing the store. A write of the value a key already holds writes nothing.
///
/// The store never fails to open: a damaged file or one that is not a database is moved aside
/// ("<file>.corrupt-<n>", with its -wal/-shm companions) and the store starts empty; a SQLite
/// database of another program is left untouched and the store starts empty in memory; a path
/// that holds no regular file (a folder, a FIFO, a device) is never opened and the store starts
/// empty in memory; a location that cannot be written (a full disk, a read-only mount), or a file
/// that stops taking saves during the run, makes the store keep its values in memory for the rest
/// of the run, starting from what the file held (a save that failed half-way is kept whole). Each
/// case writes one error line naming the file.
/// Main thread only.
class PreferenceStore {
 public:
  /// The path that keeps the store in memory only, for the run.
  static constexpr const char* kInMemoryPath = ":memory:";

  /// Opens (or creates) the store in the file at `path`; kInMemoryPath or "" opens one in memory.
  static std::unique_ptr<PreferenceStore> Open(const std::filesystem::path& path);
  /// Opens an empty store kept in memory only.
  static std::unique_ptr<PreferenceStore> OpenInMemory();

  /// Why `path` cannot hold the preference file ("it is a FIFO, not a regular file"), or empty:
  /// only a regular file, or a path where nothing is yet, can. Looks without opening anything.
  static std::string PathProblem(const std::filesystem::path& path);

  /// The default file: $XDG_DATA_HOME (or ~/.local/share)/kickchain/prefs.sqlite; creates the folder.
  static std::filesystem::path DefaultPath();

  /// The store the game reads and writes; opens an in-memory one lazily when none was set.
  static PreferenceStore& Active();
  /// Makes `store` the active one (not owned; it must outlive its time as active, or be
  /// destroyed, which clears it). nullptr goes back to the lazy in-memory store.
  static void SetActive(PreferenceStore* store);

  /// Groups the writes of its lifetime into one save of `store` (see BeginSave).
  class Save {
   public:
    explicit Save(PreferenceStore& store, SaveDurability durability = SaveDurability::CrashSafe) : store_(store) {
      store_.BeginSave(durability);
    }
    ~Save() { store_.EndSave(); }
    Save(const Save&) = delete;
    Save& operator=(const Save&) = delete;

   private:
    PreferenceStore& store_;
  };

  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  /// Stores `value` under `key` as an int.
  void SetInt(std::string_view key, std::int32_t value);
  /// Stores `value` under `key` as a float (a NaN reads back as a quiet NaN).
  void SetFloat(std::string_view key, float value);
  /// Stores `value` under `key` as a string (any bytes, embedded zeros included).
  void SetString(std::string_view key, std::string_view value);

  /// The int under `key`; `fallback` when the key is absent or holds another type.
  std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0) const;
  /// The float under `key`; `fallback` when the key is absent or holds another type.
  float GetFloat(std::string_view key, float fallback = 0.0f) const;
  /// The string under `key`; `fallback` when the key is absent or holds another type.
  std::string GetString(std::string_view key, std::string_view fallback = {}) const;

  /// Opens a save: the writes until the matching EndSave commit as one transaction. Saves nest;
  /// only the outermost EndSave commits, power-safe when any of the nested saves asked for it.
  void BeginSave(SaveDurability durability = SaveDurability::CrashSafe);
  /// Closes the save opened by the matching BeginSave; the outermost one commits and returns once
  /// the writes are as durable as asked (or kept in memory, with an error line, when the file failed).
  void EndSave();

  /// Whether `key` holds a value of any type.
  bool HasKey(std::string_view key) const;
  /// Removes `key`; an absent key is no error.
  void DeleteKey(std::string_view key);

  /// The path the store was opened with (kInMemoryPath for an in-memory store).
  const std::filesystem::path& Path() const { return path_; }
  /// False when the values live in memory only (asked for, or the file could not be used).
  bool IsPersistent() const;
  /// When the file stopped taking saves during this run ("YYYY-MM-DD HH:MM:SS", local time), and
  /// why; both empty while saves reach the file (or when it was never used).
  const std::string& SavesStoppedAt() const { return savesStoppedAt_; }
  const std::string& SavesStoppedBecause() const { return savesStoppedBecause_; }
  /// How many saves have committed to the file since it opened (0 while in memory). A page whose
  /// file lives in a copy of the browser's storage writes the copy back when this grows.
  std::uint64_t CommitCount() const { return commits_; }

 private:
  /// One write as data, so that a save that fails half-way can be replayed into memory.
  struct Write;
  struct PendingWrite;

  PreferenceStore(std::filesystem::path path, std::unique_ptr<PreferenceDatabase> database);

  /// Finds `key` and hands its row to `read`; false when the key is absent.
  template <class Read>
  bool Lookup(std::string_view key, Read&& read) const;
  /// Whether the store already holds exactly what `write` would leave.
  bool Holds(const Write& write) const;
  /// Runs `write` as part of the current save (a save of its own outside one).
  void Apply(const Write& write);
  /// Rolls back the open transaction, goes on in memory from what the file holds and replays the
  /// writes of the failed save there; one error line.
  void StopSaving(const std::string& reason);
  /// Puts every committed save on the disk (syncs the write-ahead log); stops saving when the sync fails.
  void SyncToDisk();
  void ReportReadFailure(std::string_view reason) const;
  /// One error line for a value under `key` that a read of `wanted` cannot use.
  void ReportWrongType(std::string_view key, const char* wanted, std::string_view found,
                       std::string_view fallback) const;

  std::filesystem::path path_;
  std::unique_ptr<PreferenceDatabase> database_;
  mutable bool readFailureReported_ = false;
  int saveDepth_ = 0;
  bool transactionOpen_ = false;
  /// A save of the open ones asked to be power-safe.
  bool powerSafeAsked_ = false;
  /// Saves have committed since the last sync: a power cut could take them back.
  bool unsynced_ = false;
  /// The writes of the open transaction; entries are reused, so steady saves allocate nothing.
  std::vector<PendingWrite> pending_;
  std::size_t pendingCount_ = 0;
  std::string savesStoppedAt_;
  std::string savesStoppedBecause_;
  std::uint64_t commits_ = 0;
};

}  // namespace engine
