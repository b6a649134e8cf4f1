/*
 * Puts a forwarding layer in front of SQLite's Unix file layer and simulates a power cut by
 * writing saved file contents back. SQLite calls the plain functions here, which hand the work on
 * and reach the live PowerLossVfs through `active`. Opening a tracked file takes a snapshot, a
 * successful sync replaces it, and a deletion drops it. Once the power is cut, writes,
 * truncations, syncs and deletions return I/O errors, while reads and locks still pass through.
 */
#include "tests/support/PowerLossVfs.h"

#include <sqlite3.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testing_support {
namespace {

// How the callbacks find the object. While this is null they pass everything on, with nothing
// counted or recorded.
PowerLossVfs* active = nullptr;
sqlite3_vfs* system = nullptr;  // the layer below: the system's own
sqlite3_vfs layer;

// One open file: our methods in front, the system's file right behind in the same block.
struct LayerFile {
  // Must stay the first member: SQLite holds a pointer to it, and the callbacks cast that pointer
  // back to LayerFile.
  sqlite3_file base;
  sqlite3_file* real;
  // Set for a main database, its log or its rollback journal. Syncs of other files are neither
  // counted nor recorded, though their writes fail after a cut too.
  bool tracked;
  char path[1024];
};

sqlite3_file* Real(sqlite3_file* file) { return reinterpret_cast<LayerFile*>(file)->real; }
bool Dead() { return active != nullptr && active->PowerLost(); }

int Close(sqlite3_file* file) {
  sqlite3_file* real = Real(file);
  return real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
}
int Read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
  return Real(file)->pMethods->xRead(Real(file), buffer, amount, offset);
}
int Write(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
  if (Dead()) return SQLITE_IOERR_WRITE;
  return Real(file)->pMethods->xWrite(Real(file), buffer, amount, offset);
}
int Truncate(sqlite3_file* file, sqlite3_int64 size) {
  if (Dead()) return SQLITE_IOERR_TRUNCATE;
  return Real(file)->pMethods->xTruncate(Real(file), size);
}
// The order matters: syncs after the cut are not counted, and MaySync is asked before the real
// sync, so the sync that loses the power never happens. A sync that fails below leaves the older
// snapshot in place.
int Sync(sqlite3_file* file, int flags) {
  auto* self = reinterpret_cast<LayerFile*>(file);
  if (Dead()) return SQLITE_IOERR_FSYNC;
  if (self->tracked && active && !active->MaySync()) return SQLITE_IOERR_FSYNC;
  int rc = self->real->pMethods->xSync(self->real, flags);
  if (rc == SQLITE_OK && self->tracked && active) active->Synced(self->path);
  return rc;
}
int FileSize(sqlite3_file* file, sqlite3_int64* size) { return Real(file)->pMethods->xFileSize(Real(file), size); }
int Lock(sqlite3_file* file, int level) { return Real(file)->pMethods->xLock(Real(file), level); }
int Unlock(sqlite3_file* file, int level) { return Real(file)->pMethods->xUnlock(Real(file), level); }
int CheckReservedLock(sqlite3_file* file, int* out) {
  return Real(file)->pMethods->xCheckReservedLock(Real(file), out);
}
int FileControl(sqlite3_file* file, int op, void* arg) {
  return Real(file)->pMethods->xFileControl(Real(file), op, arg);
}
int SectorSize(sqlite3_file* file) { return Real(file)->pMethods->xSectorSize(Real(file)); }
int DeviceCharacteristics(sqlite3_file* file) { return Real(file)->pMethods->xDeviceCharacteristics(Real(file)); }
int ShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** out) {
  return Real(file)->pMethods->xShmMap(Real(file), region, size, extend, out);
}
int ShmLock(sqlite3_file* file, int offset, int n, int flags) {
  return Real(file)->pMethods->xShmLock(Real(file), offset, n, flags);
}
void ShmBarrier(sqlite3_file* file) { Real(file)->pMethods->xShmBarrier(Real(file)); }
int ShmUnmap(sqlite3_file* file, int deleteFlag) { return Real(file)->pMethods->xShmUnmap(Real(file), deleteFlag); }
int Fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out) {
  return Real(file)->pMethods->xFetch(Real(file), offset, amount, out);
}
int Unfetch(sqlite3_file* file, sqlite3_int64 offset, void* page) {
  return Real(file)->pMethods->xUnfetch(Real(file), offset, page);
}

// Version 3 tells SQLite that the shared-memory and fetch entries are present, for write-ahead
// logging and memory-mapped reads.
const sqlite3_io_methods kMethods = {
    3,
    Close,
    Read,
    Write,
    Truncate,
    Sync,
    FileSize,
    Lock,
    Unlock,
    CheckReservedLock,
    FileControl,
    SectorSize,
    DeviceCharacteristics,
    ShmMap,
    ShmLock,
    ShmBarrier,
    ShmUnmap,
    Fetch,
    Unfetch,
};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  auto* self = reinterpret_cast<LayerFile*>(file);
  // Null until the inner open sets its methods, because SQLite calls xClose after a failed open
  // only when this pointer is set.
  self->base.pMethods = nullptr;
  // The space behind this struct is there because szOsFile, set in the constructor, adds both
  // sizes.
  self->real = reinterpret_cast<sqlite3_file*>(self + 1);
  self->real->pMethods = nullptr;
  // The strict length test leaves room for the terminator: a name of 1023 bytes is tracked, one of
  // 1024 is not.
  self->tracked = name != nullptr &&
                  (flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_WAL | SQLITE_OPEN_MAIN_JOURNAL)) != 0 &&
                  std::strlen(name) < sizeof self->path;
  self->path[0] = '\0';
  if (self->tracked) {
    std::strcpy(self->path, name);
    // Must come before the system's open, which may create the file: a new file has to be recorded
    // as absent so that a cut removes it.
    if (active) active->Opening(self->path);
  }
  int rc = system->xOpen(system, name, self->real, flags, outFlags);
  // Depends on the inner methods, not on `rc`, so a failed open that still needs closing gets its
  // Close call.
  if (self->real->pMethods != nullptr) self->base.pMethods = &kMethods;
  return rc;
}
// A successful deletion counts as durable at once, whatever `syncDir` says: with the snapshot
// gone, a later cut does not bring the file back.
int Delete(sqlite3_vfs*, const char* name, int syncDir) {
  if (Dead()) return SQLITE_IOERR_DELETE;
  int rc = system->xDelete(system, name, syncDir);
  if (rc == SQLITE_OK && active) active->Deleted(name);
  return rc;
}
int Access(sqlite3_vfs*, const char* name, int flags, int* out) { return system->xAccess(system, name, flags, out); }
int FullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
  return system->xFullPathname(system, name, size, out);
}
void* DlOpen(sqlite3_vfs*, const char* name) { return system->xDlOpen(system, name); }
void DlError(sqlite3_vfs*, int size, char* out) { system->xDlError(system, size, out); }
void (*DlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) { return system->xDlSym(system, handle, symbol); }
void DlClose(sqlite3_vfs*, void* handle) { system->xDlClose(system, handle); }
int Randomness(sqlite3_vfs*, int size, char* out) { return system->xRandomness(system, size, out); }
int Sleep(sqlite3_vfs*, int micro) { return system->xSleep(system, micro); }
int CurrentTime(sqlite3_vfs*, double* out) { return system->xCurrentTime(system, out); }
int GetLastError(sqlite3_vfs*, int size, char* out) { return system->xGetLastError(system, size, out); }
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return system->xCurrentTimeInt64(system, out); }

// A file that cannot be opened reads as an empty string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

PowerLossVfs::PowerLossVfs() {
  if (active != nullptr) throw std::logic_error("one PowerLossVfs at a time");
  system = sqlite3_vfs_find("unix");
  if (system == nullptr) throw std::runtime_error("no unix file layer in SQLite");
  layer = sqlite3_vfs{};
  // Version 2 is what makes SQLite consider xCurrentTimeInt64.
  layer.iVersion = 2;
  layer.szOsFile = static_cast<int>(sizeof(LayerFile)) + system->szOsFile;
  layer.mxPathname = system->mxPathname;
  layer.zName = "power-loss";
  layer.xOpen = Open;
  layer.xDelete = Delete;
  layer.xAccess = Access;
  layer.xFullPathname = FullPathname;
  layer.xDlOpen = DlOpen;
  layer.xDlError = DlError;
  layer.xDlSym = DlSym;
  layer.xDlClose = DlClose;
  layer.xRandomness = Randomness;
  layer.xSleep = Sleep;
  layer.xCurrentTime = CurrentTime;
  layer.xGetLastError = GetLastError;
  layer.xCurrentTimeInt64 = CurrentTimeInt64;
  active = this;
  // The 1 makes this the default, so connections that name no layer go through it.
  sqlite3_vfs_register(&layer, 1);
}

PowerLossVfs::~PowerLossVfs() {
  sqlite3_vfs_unregister(&layer);
  // Registering the system's layer again makes it the default explicitly, since unregistering
  // alone does not say which layer takes over.
  sqlite3_vfs_register(system, 1);
  active = nullptr;
}

// Leaves `lost_` and the snapshots alone, so a cut lasts for the rest of the object's life.
void PowerLossVfs::Reset() {
  syncs_ = 0;
  lossAt_ = 0;
}

void PowerLossVfs::Opening(const std::string& path) {
  // A repeated opening must not refresh the snapshot, as the file may hold unsynced writes by
  // then.
  if (lost_ || durable_.count(path)) return;
  std::error_code ec;
  Durable state;
  state.exists = std::filesystem::exists(path, ec);
  if (state.exists) state.bytes = ReadAll(path);
  durable_[path] = std::move(state);
}

void PowerLossVfs::Deleted(const std::string& path) { durable_.erase(path); }

// With `lossAt_` 3, syncs 1 and 2 return true and the third cuts the power. With 0 no sync does.
bool PowerLossVfs::MaySync() {
  ++syncs_;
  if (lossAt_ == 0 || syncs_ < lossAt_) return true;
  CutThePower();
  return false;
}

void PowerLossVfs::Synced(const std::string& path) { durable_[path] = Durable{true, ReadAll(path)}; }

// Restores through C++ streams, which Dead() does not block. If a file held "AB" at its last sync
// and "ABCD" now, truncating and rewriting leaves "AB". Removal errors are ignored so the
// remaining files are still handled.
void PowerLossVfs::CutThePower() {
  lost_ = true;
  for (const auto& [path, state] : durable_) {
    std::error_code ec;
    if (!state.exists) {
      std::filesystem::remove(path, ec);
      continue;
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << state.bytes;
  }
}

// Names the "unix" layer to bypass the default one, so SQLite can still write during recovery
// after a cut. Without the create flag, a missing database gives "cannot open" instead of a new
// empty file. Several findings are joined with "; ".
std::string IntegrityCheck(const std::filesystem::path& path) {
  sqlite3* db = nullptr;
  std::string verdict = "cannot open";
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, "unix") == SQLITE_OK) {
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK) {
      verdict.clear();
      while (sqlite3_step(check) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(check, 0);
        if (!verdict.empty()) verdict += "; ";
        verdict += text ? reinterpret_cast<const char*>(text) : "";
      }
    } else {
      verdict = sqlite3_errmsg(db);
    }
    sqlite3_finalize(check);
  }
  // Also reached when opening failed, since SQLite usually hands back a handle even then; closing
  // null does nothing.
  sqlite3_close(db);
  return verdict;
}

}  // namespace testing_support
