#include "platform/prefs/PreferenceStore.h"

#include <sqlite3.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <system_error>
#include <utility>

#include "platform/core/BlockRecycler.h"
#include "platform/core/DateTime.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"

namespace engine {

namespace {

// SQLite takes and frees memory on every statement (values, pages, the journal's bitmap); through
// the block recycler a save in steady play makes no heap calls. Installed before main, ahead of
// SQLite's initialisation, which fixes its memory functions.
int StartMemory(void*) { return SQLITE_OK; }
void StopMemory(void*) {}
void* SqliteAllocate(int bytes) { return block_recycler::Allocate(static_cast<std::size_t>(bytes)); }
void* SqliteResize(void* block, int bytes) { return block_recycler::Resize(block, static_cast<std::size_t>(bytes)); }
int SqliteSize(void* block) { return static_cast<int>(block_recycler::UsableSize(block)); }
int SqliteRoundUp(int bytes) { return static_cast<int>(block_recycler::RoundUp(static_cast<std::size_t>(bytes))); }

const bool g_sqliteMemoryInstalled = [] {
  static const sqlite3_mem_methods methods{&SqliteAllocate, &block_recycler::Free, &SqliteResize, &SqliteSize,
                                           &SqliteRoundUp,  &StartMemory,          &StopMemory,   nullptr};
  return sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) == SQLITE_OK;
}();

enum class ValueKind : int { Int = 0, Float = 1, String = 2 };

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)";
constexpr const char* kSelect = "SELECT kind, value FROM prefs WHERE key = ?1";
constexpr const char* kHas = "SELECT 1 FROM prefs WHERE key = ?1";
constexpr const char* kUpsert =
    "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
constexpr const char* kDelete = "DELETE FROM prefs WHERE key = ?1";
// IMMEDIATE takes the write lock at once, so a save never fails half-way for a lock.
constexpr const char* kBegin = "BEGIN IMMEDIATE";
constexpr const char* kCommit = "COMMIT";
constexpr const char* kRollback = "ROLLBACK";
// Our table, with the columns we read; a database without it and with tables of its own is not ours.
constexpr const char* kOurTable = "SELECT key, kind, value FROM prefs LIMIT 0";
constexpr const char* kTableNames =
    "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
    "ORDER BY name";

// Why a file could not be used: its content is bad (move it aside), it belongs to another
// program (leave it alone) or it cannot be written.
enum class OpenFailure { None, Damaged, Foreign, Unwritable };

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
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* commit = nullptr;
  sqlite3_stmt* rollback = nullptr;

  PreferenceDatabase() = default;
  PreferenceDatabase(const PreferenceDatabase&) = delete;
  PreferenceDatabase& operator=(const PreferenceDatabase&) = delete;
  ~PreferenceDatabase() {
    for (sqlite3_stmt* statement : {select, has, upsert, remove, begin, commit, rollback}) sqlite3_finalize(statement);
    sqlite3_close(db);
  }

  /// SQLite's message, with what the system said when a file operation failed ("unable to open
  /// database file: permission denied").
  std::string Error() const {
    if (!db) return "out of memory";
    std::string message = sqlite3_errmsg(db);
    int primary = sqlite3_errcode(db) & 0xff;
    bool fromSystem = primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR || primary == SQLITE_FULL ||
                      primary == SQLITE_READONLY || primary == SQLITE_PERM;
    if (int code = sqlite3_system_errno(db); fromSystem && code != 0) {
      std::string said = std::generic_category().message(code);
      if (!said.empty()) said[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(said[0])));
      message += ": " + said;
    }
    return message;
  }

  /// Runs a prepared statement without results; true when it succeeds. On failure `error` gets
  /// the message, taken before the reset that readies the statement for its next use.
  bool Step(sqlite3_stmt* statement, std::string* error = nullptr) {
    int rc = statement ? sqlite3_step(statement) : SQLITE_MISUSE;
    if (rc != SQLITE_DONE && error != nullptr) *error = statement ? Error() : "statement not prepared";
    if (statement) sqlite3_reset(statement);
    return rc == SQLITE_DONE;
  }

  /// Runs one statement without results; returns the SQLite code.
  int Execute(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

  /// Creates the table and prepares the cached statements.
  int Prepare() {
    int rc = Execute(kCreateTable);
    if (rc != SQLITE_OK) return rc;
    for (auto [sql, target] :
         {std::pair{kSelect, &select}, std::pair{kHas, &has}, std::pair{kUpsert, &upsert}, std::pair{kDelete, &remove},
          std::pair{kBegin, &begin}, std::pair{kCommit, &commit}, std::pair{kRollback, &rollback}}) {
      rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, target, nullptr);
      if (rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
  }
};

namespace {

std::unique_ptr<PreferenceDatabase> OpenMemoryDatabase() {
  auto database = std::make_unique<PreferenceDatabase>();
  if (sqlite3_open_v2(":memory:", &database->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK ||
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
  if (sqlite3_open_v2(":memory:", &database->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK &&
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

// Whether `database` holds any value.
bool HoldsValues(const PreferenceDatabase& database) {
  sqlite3_stmt* count = nullptr;
  bool any = sqlite3_prepare_v2(database.db, "SELECT 1 FROM prefs LIMIT 1", -1, &count, nullptr) == SQLITE_OK &&
             sqlite3_step(count) == SQLITE_ROW;
  sqlite3_finalize(count);
  return any;
}

// `path` as a SQLite file name URI with `query` ("file:/a%3Fb?immutable=1").
std::string FileUri(const std::filesystem::path& path, const char* query) {
  std::string uri = "file:";
  for (char c : path.string()) {
    if (c == '%' || c == '?' || c == '#')
      uri += Format("%{0}", c == '%' ? "25" : c == '?' ? "3F" : "23");
    else
      uri += c;
  }
  return uri + "?" + query;
}

// Whether the write-ahead log next to `path` holds commits the file itself may lack.
bool LogHoldsCommits(const std::filesystem::path& path) {
  std::error_code ec;
  const std::filesystem::path log = std::filesystem::path(path) += "-wal";
  return std::filesystem::exists(log, ec) && std::filesystem::file_size(log, ec) > 0;
}

// Reads the file at `path` with its log through copies of both in a folder of its own, where
// SQLite can make the -shm file it needs: for a read-only mount that has none. Without a -shm
// file no connection has the file open, so no checkpoint can move commits between the copies.
std::unique_ptr<PreferenceDatabase> ReadThroughACopy(const std::filesystem::path& path, bool* copied) {
  namespace fs = std::filesystem;
  *copied = false;
  std::error_code ec;
  const fs::path shm = fs::path(path) += "-shm";
  std::string folderName = (fs::temp_directory_path(ec) / "kickchain-prefs-XXXXXX").string();
  if (ec || fs::exists(shm, ec) || ::mkdtemp(folderName.data()) == nullptr) return OpenMemoryDatabase();
  const fs::path folder = folderName;
  const fs::path copy = folder / "prefs.sqlite";
  std::unique_ptr<PreferenceDatabase> memory;
  sqlite3* db = nullptr;
  if (fs::copy_file(path, copy, ec) && fs::copy_file(fs::path(path) += "-wal", fs::path(copy) += "-wal", ec) &&
      !fs::exists(shm, ec) && sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    memory = CopyToMemory(db, copied);
  }
  sqlite3_close(db);
  fs::remove_all(folder, ec);
  return memory ? std::move(memory) : OpenMemoryDatabase();
}

// The values of the file at `path` in memory, for a run that cannot save to it; empty (and
// `copied` false) when no connection can read it. A full disk has no room for the -shm file
// that reading a write-ahead log takes, and a read-only mount cannot make one; so the file is
// read in turn with the log's index kept in the heap (exclusive locking, which needs a file
// open for writing), as any reader (where the -shm file exists), as an unchanging file when no
// log holds commits (all it holds is in it then), and through a copy made elsewhere.
std::unique_ptr<PreferenceDatabase> ReadIntoMemory(const std::filesystem::path& path, bool* copied) {
  *copied = false;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return OpenMemoryDatabase();
  struct Reader {
    std::string name;
    int flags;
    const char* setup;
  };
  std::vector<Reader> readers = {
      {path.string(), SQLITE_OPEN_READWRITE, "PRAGMA locking_mode = EXCLUSIVE"},
      {path.string(), SQLITE_OPEN_READONLY, nullptr},
  };
  if (!LogHoldsCommits(path))
    readers.push_back({FileUri(path, "immutable=1"), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr});
  for (const Reader& reader : readers) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(reader.name.c_str(), &db, reader.flags, nullptr) == SQLITE_OK &&
        (reader.setup == nullptr || sqlite3_exec(db, reader.setup, nullptr, nullptr, nullptr) == SQLITE_OK)) {
      auto memory = CopyToMemory(db, copied);
      sqlite3_close(db);
      if (*copied) return memory;
    } else {
      sqlite3_close(db);
    }
  }
  return LogHoldsCommits(path) ? ReadThroughACopy(path, copied) : OpenMemoryDatabase();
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

// What a SQLite database of another program holds: its tables ("a, b"), and the columns of a
// prefs table that is not ours ("name, note"; empty when it has none).
struct ForeignDatabase {
  std::string tables;
  std::string prefsColumns;
};

// The names `sql` answers in its first column, listed ("a, b").
std::string ListNames(sqlite3* db, const char* sql, int column) {
  std::string names;
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
    while (sqlite3_step(statement) == SQLITE_ROW) {
      const unsigned char* name = sqlite3_column_text(statement, column);
      if (!names.empty()) names += ", ";
      names += name ? reinterpret_cast<const char*>(name) : "";
    }
  }
  sqlite3_finalize(statement);
  return names;
}

// The tables of a SQLite database that has tables and no prefs table of ours; empty for our own
// files, empty ones and files SQLite cannot read. Looked at through a read-only connection,
// which changes nothing in the file.
ForeignDatabase LookAtForeignDatabase(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec) || std::filesystem::file_size(path, ec) == 0) return {};
  // A read-only connection to a database in WAL mode still makes its -wal and -shm files; those
  // it made go again, so that the folder is as it was.
  std::vector<std::filesystem::path> made;
  for (const char* companion : {"-wal", "-shm"}) {
    std::filesystem::path file = std::filesystem::path(path) += companion;
    if (!std::filesystem::exists(file, ec)) made.push_back(file);
  }
  sqlite3* db = nullptr;
  ForeignDatabase foreign;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* ours = nullptr;
    bool isOurs = sqlite3_prepare_v2(db, kOurTable, -1, &ours, nullptr) == SQLITE_OK;
    sqlite3_finalize(ours);
    if (!isOurs) {
      foreign.tables = ListNames(db, kTableNames, 0);
      if (!foreign.tables.empty()) foreign.prefsColumns = ListNames(db, "PRAGMA table_info(prefs)", 1);
    }
  }
  sqlite3_close(db);
  for (const std::filesystem::path& file : made) std::filesystem::remove(file, ec);
  return foreign;
}

// Opens the file and checks that it is a sound preference database that can be written.
FileOpen OpenFileDatabase(const std::filesystem::path& path) {
  FileOpen attempt;
  attempt.database = std::make_unique<PreferenceDatabase>();
  if (std::string problem = PreferenceStore::PathProblem(path); !problem.empty()) {
    attempt.failure = OpenFailure::Unwritable;
    attempt.reason = problem;
    return attempt;
  }
  if (HasForeignHeader(path)) {
    attempt.failure = OpenFailure::Damaged;
    attempt.reason = "it does not start with a SQLite header";
    return attempt;
  }
  if (ForeignDatabase foreign = LookAtForeignDatabase(path); !foreign.tables.empty()) {
    attempt.failure = OpenFailure::Foreign;
    attempt.reason = "its tables are " + foreign.tables +
                     (foreign.prefsColumns.empty()
                          ? ", and it has no prefs table"
                          : ", and its prefs table has the columns " + foreign.prefsColumns + ", not key, kind, value");
    return attempt;
  }
  PreferenceDatabase& database = *attempt.database;
  if (sqlite3_open_v2(path.c_str(), &database.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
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
  // NORMAL: a commit is in the write-ahead log, the system's cache, without waiting for the disk;
  // power-safe saves sync the log themselves (SyncToDisk), checkpoints sync as they go.
  int rc = database.Execute("PRAGMA journal_mode = WAL");
  if (rc == SQLITE_OK) rc = database.Execute("PRAGMA synchronous = NORMAL");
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

// The files of a store that are not there yet, to remove again when opening fails before the
// store could use them: a new file on a full disk leaves nothing behind.
class CreatedFiles {
 public:
  explicit CreatedFiles(const std::filesystem::path& path) : path_(path) {
    std::error_code ec;
    for (const char* companion : {"", "-wal", "-shm", "-journal"}) {
      std::filesystem::path file = std::filesystem::path(path) += companion;
      if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) absent_.push_back(file);
    }
  }
  bool FileWasAbsent() const { return !absent_.empty() && absent_.front() == path_; }
  void RemoveWhatWasMade() const {
    std::error_code ec;
    for (const std::filesystem::path& file : absent_)
      if (std::filesystem::is_regular_file(std::filesystem::symlink_status(file, ec)))
        std::filesystem::remove(file, ec);
  }

 private:
  std::filesystem::path path_;
  std::vector<std::filesystem::path> absent_;
};

PreferenceStore*& ActiveSlot() {
  static PreferenceStore* active = nullptr;
  return active;
}

}  // namespace

struct PreferenceStore::Write {
  std::string_view key;
  bool removes = false;
  ValueKind kind = ValueKind::Int;
  std::int64_t integer = 0;
  double real = 0;  // a NaN is stored as NULL
  std::string_view text;
};

struct PreferenceStore::PendingWrite {
  std::string key;
  bool removes = false;
  ValueKind kind = ValueKind::Int;
  std::int64_t integer = 0;
  double real = 0;
  std::string text;

  /// Copies `write`, reusing the capacity of the strings.
  void Keep(const Write& write) {
    key.assign(write.key);
    removes = write.removes;
    kind = write.kind;
    integer = write.integer;
    real = write.real;
    text.assign(write.text);
  }
  Write View() const { return Write{key, removes, kind, integer, real, text}; }
};

PreferenceStore::PreferenceStore(std::filesystem::path path, std::unique_ptr<PreferenceDatabase> database)
    : path_(std::move(path)), database_(std::move(database)) {}

PreferenceStore::~PreferenceStore() {
  if (saveDepth_ > 0) {
    saveDepth_ = 1;
    EndSave();
  }
  // Quitting keeps every save through a power cut, even where another process holds the file
  // open and closing does not checkpoint it.
  SyncToDisk();
  if (ActiveSlot() == this) ActiveSlot() = nullptr;
}

std::unique_ptr<PreferenceStore> PreferenceStore::OpenInMemory() {
  return std::unique_ptr<PreferenceStore>(new PreferenceStore(kInMemoryPath, OpenMemoryDatabase()));
}

std::unique_ptr<PreferenceStore> PreferenceStore::Open(const std::filesystem::path& path) {
  if (path.empty() || path == kInMemoryPath) return OpenInMemory();
  const std::string memoryNote = "; keeping preferences in memory for this run";

  const CreatedFiles made(path);
  FileOpen attempt = OpenFileDatabase(path);
  if (attempt.failure == OpenFailure::Damaged) {
    attempt.database.reset();  // close the file before it is renamed
    std::string moveError;
    std::filesystem::path aside = MoveAside(path, &moveError);
    std::string problem = "Preference file " + Quoted(path) + " is damaged or not a database (" + attempt.reason + ")";
    if (aside.empty()) {
      Log::Error(problem + " and could not be moved aside (" + moveError + ")" + memoryNote);
      return std::unique_ptr<PreferenceStore>(new PreferenceStore(path, OpenMemoryDatabase()));
    }
    FileOpen fresh = OpenFileDatabase(path);
    if (fresh.failure != OpenFailure::None) {
      Log::Error(problem + "; moved it to " + Quoted(aside) + " but cannot create a new one (" + fresh.reason + ")" +
                 memoryNote);
      return std::unique_ptr<PreferenceStore>(new PreferenceStore(path, OpenMemoryDatabase()));
    }
    Log::Error(problem + "; moved it to " + Quoted(aside) + " and started with no saved values");
    return std::unique_ptr<PreferenceStore>(new PreferenceStore(path, std::move(fresh.database)));
  }
  if (attempt.failure == OpenFailure::Foreign) {
    Log::Error("Preference file " + Quoted(path) + " is a SQLite database of another program (" + attempt.reason +
               "); leaving it untouched" + memoryNote + ", starting empty");
    return std::unique_ptr<PreferenceStore>(new PreferenceStore(path, OpenMemoryDatabase()));
  }
  if (attempt.failure == OpenFailure::Unwritable) {
    // A readable file that cannot be written still holds the player's progress: read it through
    // a connection of its own (this one may hold locks, or a log it could not set up).
    attempt.database.reset();
    made.RemoveWhatWasMade();
    bool copied = false;
    auto memory = ReadIntoMemory(path, &copied);
    const char* start = made.FileWasAbsent()   ? ", starting empty"
                        : !copied              ? ", starting empty: it cannot be read either"
                        : HoldsValues(*memory) ? ", starting from its saved values"
                                               : ", starting empty: it holds no saved values";
    Log::Error("Cannot save to preference file " + Quoted(path) + " (" + attempt.reason + ")" + memoryNote + start);
    auto store = std::unique_ptr<PreferenceStore>(new PreferenceStore(path, std::move(memory)));
    store->savesStoppedAt_ = DateTime::NowText();
    store->savesStoppedBecause_ = attempt.reason;
    return store;
  }
  return std::unique_ptr<PreferenceStore>(new PreferenceStore(path, std::move(attempt.database)));
}

std::string PreferenceStore::PathProblem(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Opening a FIFO would wait for a writer for ever, and a device is no place for a save.
  switch (fs::status(path, ec).type()) {
    case fs::file_type::not_found:
    case fs::file_type::regular:
      break;
    case fs::file_type::directory:
      return "it is a folder, not a file";
    case fs::file_type::fifo:
      return "it is a FIFO (a named pipe), not a regular file";
    case fs::file_type::character:
    case fs::file_type::block:
      return "it is a device, not a regular file";
    case fs::file_type::socket:
      return "it is a socket, not a regular file";
    default:
      if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory) return ec.message();
      break;
  }
  for (fs::path above = path.parent_path(); !above.empty() && above != above.parent_path();
       above = above.parent_path()) {
    if (fs::exists(above, ec) && !fs::is_directory(above, ec)) return Quoted(above) + " is a file, not a folder";
  }
  return {};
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

namespace {

// Runs one write (an upsert or a delete) on `database`; returns the SQLite code.
template <class WriteT>
int RunWrite(PreferenceDatabase& database, const WriteT& write) {
  sqlite3_stmt* statement = write.removes ? database.remove : database.upsert;
  if (statement == nullptr) return SQLITE_MISUSE;
  StatementUse use(statement);
  BindText(statement, 1, write.key);
  if (!write.removes) {
    sqlite3_bind_int(statement, 2, static_cast<int>(write.kind));
    switch (write.kind) {
      case ValueKind::Int:
        sqlite3_bind_int64(statement, 3, write.integer);
        break;
      case ValueKind::Float:
        sqlite3_bind_double(statement, 3, write.real);  // exact for a float; NaN becomes NULL
        break;
      case ValueKind::String:
        BindText(statement, 3, write.text);
        break;
    }
  }
  return sqlite3_step(statement);
}

// What a row holds, for an error line: "the float 2.5", "the text 'abc'", "a blob of 3 bytes".
std::string DescribeStored(ValueKind kind, sqlite3_stmt* row) {
  switch (sqlite3_column_type(row, 1)) {
    case SQLITE_INTEGER:
      return (kind == ValueKind::Int ? "the int " : "the number ") + ToText(sqlite3_column_int64(row, 1));
    case SQLITE_FLOAT:
      return (kind == ValueKind::Float ? "the float " : "the number ") + ToText(sqlite3_column_double(row, 1));
    case SQLITE_TEXT: {
      constexpr int kShown = 40;
      const char* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
      int size = sqlite3_column_bytes(row, 1);
      std::string shown(text ? text : "", static_cast<size_t>(size < kShown ? size : kShown));
      return (kind == ValueKind::String ? "the string '" : "the text '") + shown + (size > kShown ? "...'" : "'");
    }
    case SQLITE_BLOB:
      return "a blob of " + ToText(sqlite3_column_bytes(row, 1)) + " bytes";
    default:
      return kind == ValueKind::Float ? "the float nan" : "NULL";
  }
}

// What a row holds when its value would do for the read but its kind says another type ("the
// number 12, saved as a string"): the kind, not the value, is what the read refuses.
std::string DescribeKindMismatch(ValueKind kind, sqlite3_stmt* row) {
  switch (kind) {
    case ValueKind::Int:
      return DescribeStored(kind, row) + ", saved as an int";
    case ValueKind::Float:
      return DescribeStored(kind, row) + ", saved as a float";
    case ValueKind::String:
      return DescribeStored(kind, row) + ", saved as a string";
  }
  return DescribeStored(kind, row) + ", saved as kind " + ToText(static_cast<int>(kind));
}

}  // namespace

void PreferenceStore::ReportReadFailure(std::string_view reason) const {
  if (readFailureReported_) return;
  readFailureReported_ = true;
  Log::Error("Cannot read preference file " + Quoted(path_) + " (" + std::string(reason) +
             "); missing values read as their defaults");
}

void PreferenceStore::ReportWrongType(std::string_view key, const char* wanted, std::string_view found,
                                      std::string_view fallback) const {
  Log::Error("Preference '" + std::string(key) + "' in " + Quoted(path_) + " holds " + std::string(found) + ", not " +
             wanted + "; using " + std::string(fallback));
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

bool PreferenceStore::Holds(const Write& write) const {
  bool same = false;
  bool found = Lookup(write.key, [&](ValueKind kind, sqlite3_stmt* row) {
    if (write.removes || kind != write.kind) return;
    int type = sqlite3_column_type(row, 1);
    switch (kind) {
      case ValueKind::Int:
        same = type == SQLITE_INTEGER && sqlite3_column_int64(row, 1) == write.integer;
        break;
      case ValueKind::Float:
        if (std::isnan(write.real)) {
          same = type == SQLITE_NULL;
        } else if (type == SQLITE_FLOAT) {
          double stored = sqlite3_column_double(row, 1);
          same = std::memcmp(&stored, &write.real, sizeof stored) == 0;  // -0 differs from 0
        }
        break;
      case ValueKind::String: {
        if (type != SQLITE_TEXT) break;
        const void* text = sqlite3_column_text(row, 1);
        size_t size = static_cast<size_t>(sqlite3_column_bytes(row, 1));
        same = size == write.text.size() && (size == 0 || std::memcmp(text, write.text.data(), size) == 0);
        break;
      }
    }
  });
  return write.removes ? !found : same;
}

void PreferenceStore::BeginSave(SaveDurability durability) {
  ++saveDepth_;
  if (durability == SaveDurability::PowerSafe) powerSafeAsked_ = true;
}

void PreferenceStore::EndSave() {
  if (saveDepth_ == 0 || --saveDepth_ > 0) return;
  const bool powerSafe = std::exchange(powerSafeAsked_, false);
  if (!transactionOpen_) {
    pendingCount_ = 0;
    return;
  }
  transactionOpen_ = false;
  std::string error;
  if (!database_->Step(database_->commit, &error)) {
    StopSaving(error);  // replays the pending writes in memory
    return;
  }
  pendingCount_ = 0;
  ++commits_;
  unsynced_ = true;
  if (powerSafe) SyncToDisk();
}

void PreferenceStore::SyncToDisk() {
  if (!unsynced_ || !database_->persistent) return;
  // The log holds every commit since the last checkpoint, in order: one sync of it puts them all
  // on the disk, as a commit with synchronous = FULL would.
  sqlite3_file* log = nullptr;
  int rc = sqlite3_file_control(database_->db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log);
  if (rc == SQLITE_OK && log != nullptr && log->pMethods != nullptr) {
    errno = 0;
    rc = log->pMethods->xSync(log, SQLITE_SYNC_NORMAL);
  }
  if (rc != SQLITE_OK) {
    std::string reason = std::string("cannot sync its write-ahead log: ") + sqlite3_errstr(rc);
    if (errno != 0) reason += ": " + std::generic_category().message(errno);
    StopSaving(reason);
    return;
  }
  unsynced_ = false;
}

void PreferenceStore::Apply(const Write& write) {
  if (Holds(write)) return;
  Save save(*this);
  if (!database_->persistent) {
    if (RunWrite(*database_, write) != SQLITE_DONE)
      Log::Error("Cannot store preference '" + std::string(write.key) + "' in memory (" + database_->Error() + ")");
    return;
  }
  if (pendingCount_ == pending_.size()) pending_.emplace_back();
  pending_[pendingCount_++].Keep(write);
  if (!transactionOpen_) {
    std::string error;
    if (!database_->Step(database_->begin, &error)) {
      StopSaving(error);
      return;
    }
    transactionOpen_ = true;
  }
  if (RunWrite(*database_, write) != SQLITE_DONE) StopSaving(database_->Error());
}

void PreferenceStore::StopSaving(const std::string& reason) {
  // The file keeps the last save that committed whole; this run goes on in memory from there,
  // with the failed save's writes, so that nothing the game wrote is lost before the run ends.
  sqlite3* db = database_->db;
  if (db != nullptr && sqlite3_get_autocommit(db) == 0) database_->Step(database_->rollback);
  transactionOpen_ = false;
  unsynced_ = false;
  bool copied = false;
  database_ = CopyToMemory(db, &copied);
  for (size_t i = 0; i < pendingCount_; ++i) RunWrite(*database_, pending_[i]);
  pendingCount_ = 0;
  savesStoppedAt_ = DateTime::NowText();
  savesStoppedBecause_ = reason;
  Log::Error("Preference file " + Quoted(path_) + " stopped taking saves at " + savesStoppedAt_ + " (" + reason +
             "); keeping preferences in memory for the rest of this run" +
             (copied ? "" : ", without the values saved before"));
}

void PreferenceStore::SetInt(std::string_view key, std::int32_t value) {
  Apply(Write{key, false, ValueKind::Int, value, 0, {}});
}

void PreferenceStore::SetFloat(std::string_view key, float value) {
  Apply(Write{key, false, ValueKind::Float, 0, static_cast<double>(value), {}});
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
  Apply(Write{key, false, ValueKind::String, 0, 0, value});
}

void PreferenceStore::DeleteKey(std::string_view key) { Apply(Write{key, true, ValueKind::Int, 0, 0, {}}); }

std::int32_t PreferenceStore::GetInt(std::string_view key, std::int32_t fallback) const {
  std::int32_t result = fallback;
  Lookup(key, [&](ValueKind kind, sqlite3_stmt* row) {
    sqlite3_int64 stored = sqlite3_column_int64(row, 1);
    // Only an edited file holds more than 32 bits here; such a value is not ours.
    if (kind == ValueKind::Int && sqlite3_column_type(row, 1) == SQLITE_INTEGER &&
        stored >= std::numeric_limits<std::int32_t>::min() && stored <= std::numeric_limits<std::int32_t>::max()) {
      result = static_cast<std::int32_t>(stored);
      return;
    }
    const bool fits = sqlite3_column_type(row, 1) == SQLITE_INTEGER &&
                      stored >= std::numeric_limits<std::int32_t>::min() &&
                      stored <= std::numeric_limits<std::int32_t>::max();
    ReportWrongType(key, "a 32-bit int", fits ? DescribeKindMismatch(kind, row) : DescribeStored(kind, row),
                    ToText(fallback));
  });
  return result;
}

float PreferenceStore::GetFloat(std::string_view key, float fallback) const {
  float result = fallback;
  Lookup(key, [&](ValueKind kind, sqlite3_stmt* row) {
    int type = sqlite3_column_type(row, 1);
    if (kind == ValueKind::Float && type == SQLITE_NULL) {
      result = std::numeric_limits<float>::quiet_NaN();
      return;
    }
    if (kind == ValueKind::Float && type == SQLITE_FLOAT) {
      // What a float was stored as; a double beyond the float range was not written by us.
      double stored = sqlite3_column_double(row, 1);
      if (!(std::fabs(stored) > std::numeric_limits<float>::max()) || std::isinf(stored)) {
        result = static_cast<float>(stored);
        return;
      }
    }
    const bool fits =
        type == SQLITE_FLOAT && std::fabs(sqlite3_column_double(row, 1)) <= std::numeric_limits<float>::max();
    ReportWrongType(key, "a float", fits ? DescribeKindMismatch(kind, row) : DescribeStored(kind, row),
                    ToText(fallback));
  });
  return result;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view fallback) const {
  std::string result(fallback);
  Lookup(key, [&](ValueKind kind, sqlite3_stmt* row) {
    if (kind != ValueKind::String || sqlite3_column_type(row, 1) != SQLITE_TEXT) {
      const bool fits = sqlite3_column_type(row, 1) == SQLITE_TEXT;
      ReportWrongType(key, "a string", fits ? DescribeKindMismatch(kind, row) : DescribeStored(kind, row),
                      "'" + std::string(fallback) + "'");
      return;
    }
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
