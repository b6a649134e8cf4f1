#pragma once
// Power losses for crash tests of the preference store, the way SQLite's own crash tests make
// them: a file layer under SQLite that passes everything to the system's, remembers what each
// file's last sync made durable, and can cut the power at the K-th sync. The files then go back
// to their durable state (what was written but not synced is lost, a file never synced is gone)
// and nothing more reaches the disk: every later write, sync, truncation and deletion fails.

#include <filesystem>
#include <map>
#include <string>

namespace testing_support {

/// The default SQLite file layer while it lives (one at a time).
class PowerLossVfs {
 public:
  PowerLossVfs();
  ~PowerLossVfs();
  PowerLossVfs(const PowerLossVfs&) = delete;
  PowerLossVfs& operator=(const PowerLossVfs&) = delete;

  /// Counts syncs from 0 again, with no power loss armed; files already open stay as durable as
  /// their last sync (or their opening) made them.
  void Reset();
  /// Cuts the power at the `k`-th sync from the last Reset (1 is the first), before it completes.
  void LosePowerAtSync(int k) { lossAt_ = k; }
  /// Cuts the power now, between two syncs.
  void LosePowerNow() { CutThePower(); }
  /// Syncs since the last Reset.
  int Syncs() const { return syncs_; }
  /// Whether the power was cut since the layer was made.
  bool PowerLost() const { return lost_; }

  /// For the file layer: a database, journal or log file at `path` is about to be opened; what is
  /// there now counts as durable, unless the file is known already.
  void Opening(const std::string& path);
  /// For the file layer: `path` was deleted.
  void Deleted(const std::string& path);
  /// For the file layer: a sync of `path` is asked for; false when the power goes now.
  bool MaySync();
  /// For the file layer: `path` was synced and is durable as it is.
  void Synced(const std::string& path);

 private:
  struct Durable {
    bool exists = false;
    std::string bytes;
  };
  void CutThePower();

  std::map<std::string, Durable> durable_;
  int syncs_ = 0;
  int lossAt_ = 0;
  bool lost_ = false;
};

/// What SQLite's integrity check says of the database at `path` ("ok" when sound).
std::string IntegrityCheck(const std::filesystem::path& path);

}  // namespace testing_support
