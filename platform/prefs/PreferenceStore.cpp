#include "platform/prefs/PreferenceStore.h"

#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <system_error>
#include <utility>

#include "platform/core/Log.h"

namespace engine {

namespace {

enum class ValueKind : int { Int = 0, Float = 1, String = 2 };

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)";
constexpr const char* kSelect = "SELECT kind, value FROM prefs WHERE key = ?1";
constexpr const char* kHas = "SELECT 1 FROM prefs WHERE key = ?1";
constexpr const char* kUpsert =
    "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
constexpr const char* kDelete = "DELETE FROM prefs WHERE key = ?1";

// Why a file could not be used: its content is bad (move it aside) or it cannot be written.
enum class OpenFailure { None, Damaged, Unwritable };

bool IsDamage(int code) {
  int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string Quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

// Resets a statement and drops its bindings when the scope ends, so bound text never outlives
// the call that bound it.
class StatementUse {
 public:
  explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
  ~StatementUse() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;
  sqlite3_stmt* get() const { return statement_; }

 private:
  sqlite3_stmt* statement_;
};

void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  // SQLITE_STATIC: the text stays alive until StatementUse resets the statement.
  sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

}  // namespace

struct PreferenceDatabase {
  sqlite3* db = nullptr;
  bool persistent = false;
  sqlite3_stmt* select = nullptr;
  sqlite3_stmt* has = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* remove = nullptr;

  PreferenceDatabase() = default;
  PreferenceDatabase(const PreferenceDatabase&) = delete;
  PreferenceDatabase& operator=(const PreferenceDatabase&) = delete;
  ~PreferenceDatabase() {
    for (sqlite3_stmt* statement : {select, has, upsert, remove}) sqlite3_finalize(statement);
    sqlite3_close(db);
  }

  std::string Error() const { return db ? sqlite3_errmsg(db) : "out of memory"; }

  /// Runs one statement without results; returns the SQLite code.
  int Execute(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

  /// Creates the table and prepares the cached statements.
  int Prepare() {
    int rc = Execute(kCreateTable);
    if (rc != SQLITE_OK) return rc;
    for (auto [sql, target] : {std::pair{kSelect, &select}, std::pair{kHas, &has},
                               std::pair{kUpsert, &upsert}, std::pair{kDelete, &remove}}) {
      rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, target, nullptr);
      if (rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
  }
};

namespace {

std::unique_ptr<PreferenceDatabase> OpenMemoryDatabase() {
  auto database = std::make_unique<PreferenceDatabase>();
  if (sqlite3_open_v2(":memory:", &database->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                      nullptr) != SQLITE_OK ||
      database->Prepare() != SQLITE_OK) {
    // Only an exhausted process gets here; the store then answers defaults and drops writes.
    Log::Error("Cannot create an in-memory preference store (" + database->Error() + ")");
  }
  return database;
}

// A copy of what `source` holds, in memory; empty when `source` cannot be read.
std::unique_ptr<PreferenceDatabase> CopyToMemory(sqlite3* source, bool* copied) {
  auto database = std::make_unique<PreferenceDatabase>();
  *copied = false;
  if (sqlite3_open_v2(":memory:", &database->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                      nullptr) == SQLITE_OK &&
      source != nullptr) {
    if (sqlite3_backup* backup = sqlite3_backup_init(database->db, "main", source, "main")) {
      *copied = sqlite3_backup_step(backup, -1) == SQLITE_DONE;
      sqlite3_backup_finish(backup);
    }
  }
  if (*copied && database->Prepare() == SQLITE_OK) return database;
  *copied = false;
  return OpenMemoryDatabase();
}

struct FileOpen {
  std::unique_ptr<PreferenceDatabase> database;
  OpenFailure failure = OpenFailure::None;
  std::string reason;
};

FileOpen Fail(FileOpen attempt, OpenFailure failure) {
  attempt.failure = failure;
  attempt.reason = attempt.database->Error();
  return attempt;
}

// True when the file exists with content that does not begin like a SQLite database. Checked
// before SQLite opens it, because SQLite would reset and delete -wal/-shm files next to such a file
// when it closes, and those must be moved aside with it untouched.
bool HasForeignHeader(const std::filesystem::path& path) {
  static constexpr char kMagic[] = "SQLite format 3";  // with its terminating zero: 16 bytes
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;  // absent or unreadable: SQLite reports what is wrong
  char header[sizeof kMagic] = {};
  in.read(header, sizeof header);
  if (in.gcount() == 0) return false;  // an empty file is a new database
  return in.gcount() != sizeof header || std::memcmp(header, kMagic, sizeof header) != 0;
}

// Opens the file and checks that it is a sound preference database that can be written.
FileOpen OpenFileDatabase(const std::filesystem::path& path) {
  FileOpen attempt;
  attempt.database = std::make_unique<PreferenceDatabase>();
  if (HasForeignHeader(path)) {
    attempt.failure = OpenFailure::Damaged;
    attempt.reason = "it does not start with a SQLite header";
    return attempt;
  }
  PreferenceDatabase& database = *attempt.database;
  if (sqlite3_open_v2(path.c_str(), &database.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                      nullptr) != SQLITE_OK) {
    return Fail(std::move(attempt), OpenFailure::Unwritable);
  }
  sqlite3_extended_result_codes(database.db, 1);
  // Another process (a second run, a test) may hold the write lock for a moment.
  sqlite3_busy_timeout(database.db, 5000);
  if (sqlite3_db_readonly(database.db, "main") == 1) {
    attempt.failure = OpenFailure::Unwritable;
    attempt.reason = "the file is read-only";
    return attempt;
  }
  // Each write is its own transaction, and FULL makes its commit durable before it returns.
  int rc = database.Execute("PRAGMA journal_mode = WAL");
  if (rc == SQLITE_OK) rc = database.Execute("PRAGMA synchronous = FULL");
  if (rc != SQLITE_OK) {
    return Fail(std::move(attempt), IsDamage(rc) ? OpenFailure::Damaged : OpenFailure::Unwritable);
  }

  // The file is small, so read every page now rather than meet damage in the middle of play.
  sqlite3_stmt* check = nullptr;
  rc = sqlite3_prepare_v2(database.db, "PRAGMA quick_check", -1, &check, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(check);
    if (rc == SQLITE_ROW) {
      const char* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
      std::string result = verdict ? verdict : "";
      if (result != "ok") {
        sqlite3_finalize(check);
        attempt.failure = OpenFailure::Damaged;
        attempt.reason = "integrity check: " + result;
        return attempt;
      }
      rc = SQLITE_OK;
    }
  }
  sqlite3_finalize(check);
  if (rc != SQLITE_OK && rc != SQLITE_DONE) {
    return Fail(std::move(attempt), IsDamage(rc) ? OpenFailure::Damaged : OpenFailure::Unwritable);
  }

  rc = database.Prepare();
  if (rc != SQLITE_OK) {
    // A sound database whose prefs table has another shape is no preference file of ours either.
    bool damaged = IsDamage(rc) || (rc & 0xff) == SQLITE_ERROR;
    return Fail(std::move(attempt), damaged ? OpenFailure::Damaged : OpenFailure::Unwritable);
  }
  database.persistent = true;
  return attempt;
}

// Renames `path` and its companions to the first free "<path>.corrupt-<n>"; returns the new
// name of the file, or an empty path with `error` set when the file could not be moved.
std::filesystem::path MoveAside(const std::filesystem::path& path, std::string* error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path aside;
  for (int n = 1;; ++n) {
    aside = path;
    aside += ".corrupt-" + std::to_string(n);
    if (!fs::exists(aside, ec) && !fs::exists(fs::path(aside) += "-wal", ec)) break;
  }
  fs::rename(path, aside, ec);
  if (ec) {
    *error = ec.message();
    return {};
  }
  for (const char* companion : {"-wal", "-shm", "-journal"}) {
    fs::path from = fs::path(path) += companion;
    if (fs::exists(from, ec)) fs::rename(from, fs::path(aside) += companion, ec);
  }
  return aside;
}

PreferenceStore*& ActiveSlot() {
  static PreferenceStore* active = nullptr;
  return active;
}

}  // namespace

PreferenceStore::PreferenceStore(std::filesystem::path path,
                                 std::unique_ptr<PreferenceDatabase> database)
    : path_(std::move(path)), database_(std::move(database)) {}

PreferenceStore::~PreferenceStore() {
  if (ActiveSlot() == this) ActiveSlot() = nullptr;
}

std::unique_ptr<PreferenceStore> PreferenceStore::OpenInMemory() {
  return std::unique_ptr<PreferenceStore>(new PreferenceStore(kInMemoryPath, OpenMemoryDatabase()));
}

std::unique_ptr<PreferenceStore> PreferenceStore::Open(const std::filesystem::path& path) {
  if (path.empty() || path == kInMemoryPath) return OpenInMemory();
  const std::string memoryNote = "; keeping preferences in memory for this run";

  FileOpen attempt = OpenFileDatabase(path);
  if (attempt.failure == OpenFailure::Damaged) {
    attempt.database.reset();  // close the file before it is renamed
    std::string moveError;
    std::filesystem::path aside = MoveAside(path, &moveError);
    std::string problem = "Preference file " + Quoted(path) + " is damaged or not a database (" +
                          attempt.reason + ")";
    if (aside.empty()) {
      Log::Error(problem + " and could not be moved aside (" + moveError + ")" + memoryNote);
      return std::unique_ptr<PreferenceStore>(new PreferenceStore(path, OpenMemoryDatabase()));
    }
    FileOpen fresh = OpenFileDatabase(path);
    if (fresh.failure != OpenFailure::None) {
      Log::Error(problem + "; moved it to " + Quoted(aside) + " but cannot create a new one (" +
                 fresh.reason + ")" + memoryNote);
      return std::unique_ptr<PreferenceStore>(new PreferenceStore(path, OpenMemoryDatabase()));
    }
    Log::Error(problem + "; moved it to " + Quoted(aside) + " and started with no saved values");
    return std::unique_ptr<PreferenceStore>(new PreferenceStore(path, std::move(fresh.database)));
  }
  if (attempt.failure == OpenFailure::Unwritable) {
    // A readable file that cannot be written still holds the player's progress: keep reading it.
    bool copied = false;
    auto memory = CopyToMemory(attempt.database->db, &copied);
    Log::Error("Cannot save to preference file " + Quoted(path) + " (" + attempt.reason + ")" +
               memoryNote + (copied ? ", starting from its saved values" : ", starting empty"));
    return std::unique_ptr<PreferenceStore>(new PreferenceStore(path, std::move(memory)));
  }
  return std::unique_ptr<PreferenceStore>(new PreferenceStore(path, std::move(attempt.database)));
}

std::filesystem::path PreferenceStore::DefaultPath() {
  namespace fs = std::filesystem;
  fs::path base;
  // Relative XDG paths are to be ignored, as the base-directory convention says.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute()) {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = fs::path(home) / ".local" / "share";
  } else {
    base = ".";
  }
  fs::path folder = base / "kickchain";
  std::error_code ec;
  fs::create_directories(folder, ec);  // a failure shows when the store opens the file
  return folder / "prefs.sqlite";
}

PreferenceStore& PreferenceStore::Active() {
  if (PreferenceStore* active = ActiveSlot()) return *active;
  static std::unique_ptr<PreferenceStore> fallback = OpenInMemory();
  return *fallback;
}

void PreferenceStore::SetActive(PreferenceStore* store) { ActiveSlot() = store; }

bool PreferenceStore::IsPersistent() const { return database_->persistent; }

void PreferenceStore::ReportReadFailure(std::string_view reason) const {
  if (readFailureReported_) return;
  readFailureReported_ = true;
  Log::Error("Cannot read preference file " + Quoted(path_) + " (" + std::string(reason) +
             "); missing values read as their defaults");
}

template <class Read>
bool PreferenceStore::Lookup(std::string_view key, Read&& read) const {
  if (database_->select == nullptr) return false;
  StatementUse use(database_->select);
  BindText(use.get(), 1, key);
  int rc = sqlite3_step(use.get());
  if (rc == SQLITE_ROW) {
    read(static_cast<ValueKind>(sqlite3_column_int(use.get(), 0)), use.get());
    return true;
  }
  if (rc != SQLITE_DONE) ReportReadFailure(database_->Error());
  return false;
}

template <class Bind>
void PreferenceStore::Write(std::string_view key, bool removes, Bind&& bind) {
  auto run = [&](PreferenceDatabase& database) {
    sqlite3_stmt* statement = removes ? database.remove : database.upsert;
    if (statement == nullptr) return SQLITE_MISUSE;
    StatementUse use(statement);
    BindText(statement, 1, key);
    if (!removes) bind(statement);
    return sqlite3_step(statement);
  };
  if (run(*database_) == SQLITE_DONE) return;
  std::string reason = database_->Error();
  if (!database_->persistent) {
    Log::Error("Cannot store preference '" + std::string(key) + "' in memory (" + reason + ")");
    return;
  }
  // The file stopped taking writes (disk full, removed, read-only): keep this run's values.
  bool copied = false;
  database_ = CopyToMemory(database_->db, &copied);
  Log::Error("Cannot save preference '" + std::string(key) + "' to " + Quoted(path_) + " (" +
             reason + "); keeping preferences in memory for this run" +
             (copied ? "" : ", starting empty"));
  run(*database_);
}

void PreferenceStore::SetInt(std::string_view key, std::int32_t value) {
  Write(key, false, [value](sqlite3_stmt* statement) {
    sqlite3_bind_int(statement, 2, static_cast<int>(ValueKind::Int));
    sqlite3_bind_int64(statement, 3, value);
  });
}

void PreferenceStore::SetFloat(std::string_view key, float value) {
  Write(key, false, [value](sqlite3_stmt* statement) {
    sqlite3_bind_int(statement, 2, static_cast<int>(ValueKind::Float));
    sqlite3_bind_double(statement, 3, static_cast<double>(value));  // exact; NaN becomes NULL
  });
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
  Write(key, false, [value](sqlite3_stmt* statement) {
    sqlite3_bind_int(statement, 2, static_cast<int>(ValueKind::String));
    BindText(statement, 3, value);
  });
}

void PreferenceStore::DeleteKey(std::string_view key) {
  Write(key, true, [](sqlite3_stmt*) {});
}

std::int32_t PreferenceStore::GetInt(std::string_view key, std::int32_t fallback) const {
  std::int32_t result = fallback;
  Lookup(key, [&](ValueKind kind, sqlite3_stmt* row) {
    if (kind != ValueKind::Int || sqlite3_column_type(row, 1) != SQLITE_INTEGER) return;
    sqlite3_int64 stored = sqlite3_column_int64(row, 1);
    // Only an edited file holds more than 32 bits here; such a value is not ours.
    if (stored >= std::numeric_limits<std::int32_t>::min() &&
        stored <= std::numeric_limits<std::int32_t>::max()) {
      result = static_cast<std::int32_t>(stored);
    }
  });
  return result;
}

float PreferenceStore::GetFloat(std::string_view key, float fallback) const {
  float result = fallback;
  Lookup(key, [&](ValueKind kind, sqlite3_stmt* row) {
    if (kind != ValueKind::Float) return;
    int type = sqlite3_column_type(row, 1);
    if (type == SQLITE_FLOAT) result = static_cast<float>(sqlite3_column_double(row, 1));
    if (type == SQLITE_NULL) result = std::numeric_limits<float>::quiet_NaN();
  });
  return result;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view fallback) const {
  std::string result(fallback);
  Lookup(key, [&](ValueKind kind, sqlite3_stmt* row) {
    if (kind != ValueKind::String || sqlite3_column_type(row, 1) != SQLITE_TEXT) return;
    const unsigned char* text = sqlite3_column_text(row, 1);
    int size = sqlite3_column_bytes(row, 1);
    result.assign(reinterpret_cast<const char*>(text), static_cast<size_t>(size));
  });
  return result;
}

bool PreferenceStore::HasKey(std::string_view key) const {
  if (database_->has == nullptr) return false;
  StatementUse use(database_->has);
  BindText(use.get(), 1, key);
  int rc = sqlite3_step(use.get());
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) ReportReadFailure(database_->Error());
  return rc == SQLITE_ROW;
}

}  // namespace engine
