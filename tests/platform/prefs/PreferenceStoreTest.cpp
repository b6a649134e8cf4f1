/*
 * Checks a key-value preference store kept in a SQLite file: what it returns, when a write reaches
 * the file, and how it goes on in memory when the file cannot be used. Each test works in a
 * temporary folder of its own. What takes a second process is done by starting this binary again
 * with environment variables, which kChildRun picks up before GoogleTest runs; checks that must
 * not run as root use a forked child. In both, the verdict comes back as an exit code. Some tests
 * near the end mount small file systems and so need root.
 */
#include "platform/prefs/PreferenceStore.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "tests/support/PowerLossVfs.h"
#include "tests/support/TestLog.h"

// The process environment, declared by hand because POSIX leaves that to the program; RunChild
// copies it for the child.
extern char** environ;

namespace fs = std::filesystem;
using engine::PreferenceStore;

namespace {

// In a child: a file that stops taking writes mid-run (the file size limit stands in for a full
// disk). The write must still be kept for the run, and earlier values too, with one error line.
int WritePastTheFileSizeLimit(PreferenceStore& store, const std::string& key) {
  engine::CapturingLogSink log;
  // Committed before the limit is set, so the write-ahead log exists and its size can be read
  // below.
  store.SetInt("before", 1);
  // By default this signal kills a process that writes past its limit. Ignored, the write fails
  // with an error instead, which the store can handle.
  std::signal(SIGXFSZ, SIG_IGN);
  // The log's present size becomes the limit, so the next commit that has to make it longer fails.
  const auto limit = static_cast<rlim_t>(fs::file_size(store.Path().string() + "-wal"));
  const rlimit fileSize{limit, limit};
  // Exit code 6 means the limit could not be set, which is no verdict on the store.
  if (setrlimit(RLIMIT_FSIZE, &fileSize) != 0) return 6;
  // 64 KiB needs many database pages, so the save cannot fit into space the log already has.
  const std::string big(64 * 1024, 'b');
  {
    PreferenceStore::Save save(store);  // fails half-way: all three stay together, in memory
    store.SetInt("first", 1);
    store.SetString(key, big);
    store.SetInt("after", 2);
  }
  // Written after the failure and outside a save; it must be readable too, and must not log a
  // second error.
  store.SetInt("later", 3);
  bool kept = store.GetInt("before", -1) == 1 && store.GetInt("first", -1) == 1 && store.GetString(key) == big &&
              store.GetInt("after", -1) == 2 && store.GetInt("later", -1) == 3 && !store.IsPersistent();
  // The line has to name the file and carry the same time text that SavesStoppedAt returns, which
  // is 19 characters long.
  bool oneError = log.Lines().size() == 1 && log.Lines()[0].level == engine::LogLevel::Error &&
                  log.Lines()[0].text.find(store.Path().string()) != std::string::npos &&
                  log.Lines()[0].text.find("stopped taking saves at " + store.SavesStoppedAt()) != std::string::npos &&
                  store.SavesStoppedAt().size() == 19 && !store.SavesStoppedBecause().empty();
  // 3 means a value was lost or the store still calls itself persistent, 5 that the log was wrong;
  // lost values are reported first.
  return kept ? (oneError ? 0 : 5) : 3;
}

// Started as a child by the cross-process tests (KC_PREFS_CHILD_OP set), the test binary does one
// store operation and exits before GoogleTest runs: exit 0 on success, 3 on a wrong value.
const int kChildRun = [] {
  // Runs while the binary's globals are initialised. In an ordinary run the variable is not set,
  // and the tests start as usual.
  const char* op = std::getenv("KC_PREFS_CHILD_OP");
  if (op == nullptr) return 0;
  // These three are read without a null check, because RunChild sets all four variables together.
  const std::string path = std::getenv("KC_PREFS_CHILD_PATH");
  const std::string key = std::getenv("KC_PREFS_CHILD_KEY");
  const int value = std::atoi(std::getenv("KC_PREFS_CHILD_VALUE"));
  engine::Log::SetEchoToStderr(false);
  auto store = PreferenceStore::Open(path);
  // 4 says the store fell back to memory; a wrong value found by a read replaces it with 3.
  int code = store->IsPersistent() ? 0 : 4;
  if (std::string(op) == "write") store->SetInt(key, value);
  // An absent key reads as -1, so a parent that passes -1 asks the child to confirm that the key
  // is not visible.
  if (std::string(op) == "read" && store->GetInt(key, -1) != value) code = 3;
  if (std::string(op) == "write-past-limit" && code == 0) code = WritePastTheFileSizeLimit(*store, key);
  if (std::string(op) == "write-and-die") {
    store->SetInt(key, value);
    std::_Exit(code);  // killed: the commit stays in the write-ahead log, next to its -shm file
  }
  // std::exit does not destroy local objects, so the store is closed by hand before it.
  store.reset();
  std::exit(code);
}();

// Runs this binary as a child doing `op` on `path`; returns its exit code.
int RunChild(const std::string& op, const fs::path& path, const std::string& key, int value) {
  // The env array below holds bare pointers into these strings, so vars must stay unchanged and
  // alive until the spawn returns.
  std::vector<std::string> vars = {"KC_PREFS_CHILD_OP=" + op, "KC_PREFS_CHILD_PATH=" + path.string(),
                                   "KC_PREFS_CHILD_KEY=" + key, "KC_PREFS_CHILD_VALUE=" + std::to_string(value)};
  std::vector<char*> env;
  for (char** e = environ; *e != nullptr; ++e) env.push_back(*e);
  // These names cannot be in the copied part already: a process that has the first one exits in
  // kChildRun before it runs a test.
  for (std::string& v : vars) env.push_back(v.data());
  env.push_back(nullptr);
  // A writable array, because argv takes char pointers that are not const. The path leads to the
  // running binary, whatever its name or folder.
  char exe[] = "/proc/self/exe";
  char* argv[] = {exe, nullptr};
  pid_t pid = 0;
  // posix_spawn returns the error number itself, so a result other than 0 is the failure. The
  // negative codes here cannot be mistaken for an exit status.
  if (posix_spawn(&pid, exe, nullptr, nullptr, argv, env.data()) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -2;
  return WEXITSTATUS(status);
}

// Runs `check` in a forked child that has given up root first (root reads and writes every
// file); returns the child's exit code: what `check` returned, or 10 when root stayed.
int ExitCodeWithoutRoot(const std::function<int()>& check) {
  // A forked child has its own copy of memory, so a GoogleTest failure recorded in it would be
  // lost to the parent. That is why the check must return a code.
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    // _exit skips the exit handlers and stream buffers copied from the parent, which would
    // otherwise run or be written twice.
    if (geteuid() == 0 && setuid(65534) != 0) _exit(10);
    _exit(check());
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -2;
  return WEXITSTATUS(status);
}

// A file that cannot be opened gives an empty string, so a caller that needs content has to check
// for it.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream closes at the end of the statement, so the bytes are in the file when this
// returns.
void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class PreferenceStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device seed;
    // The process id and a random number keep test processes that run side by side out of each
    // other's folders.
    dir_ = fs::temp_directory_path() / ("kc-prefs-" + std::to_string(::getpid()) + "-" + std::to_string(seed()));
    fs::create_directories(dir_);
    // Only a name so far: the file does not exist until a test opens a store or writes it.
    path_ = dir_ / "prefs.sqlite";
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
  fs::path path_;
};

TEST_F(PreferenceStoreTest, ValuesSurviveReopeningInAnotherObject) {
  {
    auto store = PreferenceStore::Open(path_);
    ASSERT_TRUE(store->IsPersistent());
    EXPECT_EQ(store->Path(), path_);
    store->SetInt("GoldCount", 150);
    store->SetFloat("Volume", 0.75f);
    store->SetString("Name", "Keeper");
    store->SetInt("GoldCount", 175);  // a second write replaces the first
  }
  auto reopened = PreferenceStore::Open(path_);
  EXPECT_EQ(reopened->GetInt("GoldCount", -1), 175);
  EXPECT_EQ(reopened->GetFloat("Volume", -1.0f), 0.75f);
  EXPECT_EQ(reopened->GetString("Name", "none"), "Keeper");
  EXPECT_TRUE(reopened->HasKey("Name"));
}

TEST_F(PreferenceStoreTest, CommitCountCountsTheSavesThatReachTheFile) {
  auto store = PreferenceStore::Open(path_);
  EXPECT_EQ(store->CommitCount(), 0u);
  store->SetInt("GoldCount", 1);
  store->SetFloat("Volume", 0.5f);
  store->DeleteKey("Volume");
  // Three writes of three kinds, an int, a float and a delete, make three commits.
  EXPECT_EQ(store->CommitCount(), 3u);  // each write outside a save is one
  {
    PreferenceStore::Save save(*store);
    store->SetInt("GoldCount", 2);
    store->SetString("Name", "Keeper");
  }
  EXPECT_EQ(store->CommitCount(), 4u);  // one save, one commit
  // The value is 2 already, from the save above.
  store->SetInt("GoldCount", 2);
  { PreferenceStore::Save save(*store); }
  EXPECT_EQ(store->CommitCount(), 4u);                         // nothing written, nothing committed
  EXPECT_EQ(PreferenceStore::Open(path_)->CommitCount(), 0u);  // counted per opening

  auto memory = PreferenceStore::OpenInMemory();
  memory->SetInt("GoldCount", 1);
  // A write to an in-memory store succeeds but has no file to reach.
  EXPECT_EQ(memory->CommitCount(), 0u);
}

TEST_F(PreferenceStoreTest, EachWriteIsVisibleToAnotherProcessBeforeTheStoreCloses) {
  auto store = PreferenceStore::Open(path_);
  store->SetInt("CurrentLevel", 7);
  // The store stays open: the child can only see the value if the write was already committed.
  EXPECT_EQ(RunChild("read", path_, "CurrentLevel", 7), 0);
  // Exit code 3 is the child's wrong-value answer; without this line a child that reports success
  // for whatever it reads would go unnoticed.
  EXPECT_EQ(RunChild("read", path_, "CurrentLevel", 8), 3);  // the child's check can fail

  EXPECT_EQ(RunChild("write", path_, "PartnerCount", 2), 0);
  // The store was open all along, so it must read the file again and not answer from an older
  // copy.
  EXPECT_EQ(store->GetInt("PartnerCount", -1), 2);
  store.reset();
  EXPECT_EQ(PreferenceStore::Open(path_)->GetInt("PartnerCount", -1), 2);
}

TEST_F(PreferenceStoreTest, AFileThatStopsTakingWritesKeepsTheRunsValuesInMemory) {
  // The 0 for the value is not used by this operation; the child fills the key with its own large
  // string.
  EXPECT_EQ(RunChild("write-past-limit", path_, "big", 0), 0);
  // What was committed before the failure is still in the file, and nothing of the failed save.
  auto store = PreferenceStore::Open(path_);
  EXPECT_EQ(store->GetInt("before", -1), 1);
  // 'first' was small and written before the failure, yet it must be gone too: a save reaches the
  // file whole or not at all.
  EXPECT_FALSE(store->HasKey("first"));
  EXPECT_FALSE(store->HasKey("big"));
}

TEST_F(PreferenceStoreTest, TheWritesOfASaveCommitTogetherWhenTheOutermostSaveEnds) {
  auto store = PreferenceStore::Open(path_);
  {
    PreferenceStore::Save save(*store);
    store->SetInt("GoldCount", 15);
    {
      PreferenceStore::Save inner(*store);
      store->SetInt("ForceMultiplier", 1);
    }
    EXPECT_EQ(store->GetInt("ForceMultiplier", -1), 1) << "the store reads its own save";
    // Another process sees neither write yet, not even the inner save's.
    EXPECT_EQ(RunChild("read", path_, "GoldCount", -1), 0);
    EXPECT_EQ(RunChild("read", path_, "ForceMultiplier", -1), 0);
  }
  EXPECT_EQ(RunChild("read", path_, "GoldCount", 15), 0);
  EXPECT_EQ(RunChild("read", path_, "ForceMultiplier", 1), 0);
  store->EndSave();  // unmatched: nothing happens
  store->SetInt("GoldCount", 16);
  EXPECT_EQ(RunChild("read", path_, "GoldCount", 16), 0) << "a write outside a save commits at once";
}

TEST_F(PreferenceStoreTest, OnlyAPowerSafeSaveThatWritesWaitsForTheDiskAndClosingDoesToo) {
  using engine::SaveDurability;
  // Created before the store, so that it is there when the file is opened, and destroyed after it.
  testing_support::PowerLossVfs vfs;
  auto store = PreferenceStore::Open(path_);
  store->SetInt("warm", 1);  // the first commit also syncs the header of the log it starts
  struct Case {
    const char* what;
    void (*save)(PreferenceStore&, testing_support::PowerLossVfs&);
    // Syncs expected during this one case, since the counter is reset before each.
    int syncs;
  };
  const Case cases[] = {
      {"a write outside a save", [](PreferenceStore& s, testing_support::PowerLossVfs&) { s.SetInt("a", 1); }, 0},
      {"a crash-safe save",
       [](PreferenceStore& s, testing_support::PowerLossVfs&) {
         PreferenceStore::Save save(s);
         s.SetInt("a", 2);
         s.SetInt("b", 2);
       },
       0},
      {"a power-safe save",
       [](PreferenceStore& s, testing_support::PowerLossVfs&) {
         PreferenceStore::Save save(s, SaveDurability::PowerSafe);
         s.SetInt("a", 3);
       },
       1},
      {"a power-safe save inside a crash-safe one: the outer commit syncs",
       [](PreferenceStore& s, testing_support::PowerLossVfs& v) {
         PreferenceStore::Save outer(s);
         {
           PreferenceStore::Save inner(s, SaveDurability::PowerSafe);
           s.SetInt("a", 4);
         }
         // The inner save asks for power safety, but its end commits nothing; the request is
         // carried over to the outer save.
         EXPECT_EQ(v.Syncs(), 0) << "nothing commits before the outermost save ends";
         s.SetInt("b", 4);
       },
       1},
      {"a power-safe save that writes nothing",
       [](PreferenceStore& s, testing_support::PowerLossVfs&) {
         // This commit comes before the power-safe save and needs no sync. The save then writes
         // the same 5 again, so it has nothing to commit.
         s.SetInt("a", 5);
         PreferenceStore::Save save(s, SaveDurability::PowerSafe);
         s.SetInt("a", 5);
       },
       0},
  };
  for (const Case& c : cases) {
    // Clears what earlier cases counted.
    vfs.Reset();
    c.save(*store, vfs);
    EXPECT_EQ(vfs.Syncs(), c.syncs) << c.what;
  }
  vfs.Reset();
  store->SetInt("a", 6);
  store.reset();
  // At least one, not exactly one: closing also folds the log into the file, and how many syncs
  // that takes is left open.
  EXPECT_GE(vfs.Syncs(), 1) << "closing puts the last crash-safe save on the disk";
  EXPECT_EQ(PreferenceStore::Open(path_)->GetInt("a", -1), 6);
}

TEST_F(PreferenceStoreTest, AWriteOfTheValueAlreadyStoredWritesNothing) {
  auto store = PreferenceStore::Open(path_);
  store->SetInt("i", 5);
  store->SetFloat("f", 0.0f);
  // NaN is not equal to itself, so a plain == against the stored value would take the second write
  // for a change.
  store->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  // The length is given, because a string built from the literal alone would end at the zero byte.
  store->SetString("s", std::string("a\0b", 3));
  // += adds to the file name, where / would add a folder level. It works on a copy, so path_ stays
  // as it is.
  const fs::path wal = fs::path(path_) += "-wal";
  // A commit appends to the log, so while the store stays open a log of the same size means that
  // nothing was committed.
  const auto size = fs::file_size(wal);
  store->SetInt("i", 5);
  store->SetFloat("f", 0.0f);
  store->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  store->SetString("s", std::string("a\0b", 3));
  store->DeleteKey("absent");
  { PreferenceStore::Save save(*store); }
  EXPECT_EQ(fs::file_size(wal), size) << "nothing was committed";

  struct Change {
    const char* what;
    void (*apply)(PreferenceStore&);
  };
  // Applied in this order to the same store: the int must be 6 before it is written as 6.0, so
  // that only the type differs.
  const Change changes[] = {
      {"another int", [](PreferenceStore& s) { s.SetInt("i", 6); }},
      {"the int as a float", [](PreferenceStore& s) { s.SetFloat("i", 6.0f); }},
      {"-0 over 0", [](PreferenceStore& s) { s.SetFloat("f", -0.0f); }},
      {"a number over NaN", [](PreferenceStore& s) { s.SetFloat("nan", 1.0f); }},
      {"a longer string", [](PreferenceStore& s) { s.SetString("s", std::string("a\0bc", 4)); }},
      {"a delete", [](PreferenceStore& s) { s.DeleteKey("s"); }},
  };
  for (const Change& change : changes) {
    const auto before = fs::file_size(wal);
    change.apply(*store);
    EXPECT_GT(fs::file_size(wal), before) << change.what;
  }
  // -0 and 0 compare equal, so only the sign bit shows that the write replaced the old value.
  EXPECT_TRUE(std::signbit(store->GetFloat("f")));
}

TEST_F(PreferenceStoreTest, ReadsOfAnotherTypeOrAbsentKeysGiveTheDefault) {
  auto store = PreferenceStore::Open(path_);
  store->SetInt("int", 5);
  store->SetFloat("float", 2.5f);
  store->SetString("string", "7");

  struct Case {
    const char* key;
    int asInt;
    float asFloat;
    const char* asString;
  };
  const Case cases[] = {
      {"int", 5, -1.0f, "-"},
      {"float", -1, 2.5f, "-"},
      {"string", -1, -1.0f, "7"},
      {"absent", -1, -1.0f, "-"},
  };
  testing_support::QuietCapture log;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // Each key starts with an empty log, so its lines can be counted on their own.
    log.Clear();
    EXPECT_EQ(store->GetInt(c.key, -1), c.asInt);
    EXPECT_EQ(store->GetFloat(c.key, -1.0f), c.asFloat);
    EXPECT_EQ(store->GetString(c.key, "-"), c.asString);
    // A value of another type is worth a line naming it; an absent key is none.
    const size_t expected = std::string(c.key) == "absent" ? 0 : 2;
    // Each key is read in three ways. For a stored value one of them fits and two are mismatches;
    // an assertion is used because the lines are looked at next.
    ASSERT_EQ(log.Lines().size(), expected);
    for (const engine::LogLine& line : log.Lines()) {
      EXPECT_EQ(line.level, engine::LogLevel::Error);
      EXPECT_NE(line.text.find("'" + std::string(c.key) + "'"), std::string::npos) << line.text;
    }
  }
  // With no default given, the getters fall back to 0, 0.0 and the empty string.
  EXPECT_EQ(store->GetInt("absent"), 0);
  EXPECT_EQ(store->GetFloat("absent"), 0.0f);
  EXPECT_EQ(store->GetString("absent"), "");
  EXPECT_FALSE(store->HasKey("absent"));

  store->SetFloat("int", 1.5f);  // a new type replaces the old one
  EXPECT_EQ(store->GetInt("int", -1), -1);
  EXPECT_EQ(store->GetFloat("int", -1.0f), 1.5f);
}

// Runs `sql` on the file directly, as another program (or a hand edit) would.
void RunSql(const fs::path& path, const char* sql) {
  sqlite3* db = nullptr;
  // ASSERT only leaves this helper; the test that called it runs on with the failure recorded.
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  // The message belongs to SQLite and has to be freed by it; after a success the pointer is null,
  // which sqlite3_free accepts.
  sqlite3_free(error);
  sqlite3_close(db);
}

TEST_F(PreferenceStoreTest, EditedValuesOfTheWrongTypeGiveOneErrorLineNamingKeyAndValueAndTheDefault) {
  // Creates the file with its prefs table. The temporary store closes at the end of the statement,
  // before the SQL below runs.
  PreferenceStore::Open(path_)->SetInt("GoldCount", 1);
  // The columns are key, kind and value, with kind 0 for int, 1 for float and 2 for string.
  // 4294967296 is 2 to the power of 32, too large for an int, and 1e300 is too large for a float.
  RunSql(path_,
         "UPDATE prefs SET value = 'lots' WHERE key = 'GoldCount';"
         "INSERT INTO prefs VALUES ('ForceMultiplier', 0, x'0102');"
         "INSERT INTO prefs VALUES ('AccuracyMultiplier', 0, NULL);"
         "INSERT INTO prefs VALUES ('PartnerCount', 0, 4294967296);"
         "INSERT INTO prefs VALUES ('CurrentLevel', 1, 2.5);"
         "INSERT INTO prefs VALUES ('Volume', 1, 1e300);"
         "INSERT INTO prefs VALUES ('Name', 2, 12);");
  auto store = PreferenceStore::Open(path_);
  struct Case {
    const char* key;
    const char* value;
  };
  const Case ints[] = {{"GoldCount", "the text 'lots'"},
                       {"ForceMultiplier", "a blob of 2 bytes"},
                       {"AccuracyMultiplier", "NULL"},
                       {"PartnerCount", "the int 4294967296"},
                       {"CurrentLevel", "the float 2.5"}};
  testing_support::QuietCapture log;
  for (const Case& c : ints) {
    log.Clear();
    // The default is 0, so the result alone looks like a stored zero; the log line is what tells
    // them apart.
    EXPECT_EQ(store->GetInt(c.key, 0), 0) << c.key;
    ASSERT_EQ(log.Lines().size(), 1u) << c.key;
    EXPECT_EQ(log.Lines()[0].text, "Preference '" + std::string(c.key) + "' in '" + path_.string() + "' holds " +
                                       c.value + ", not a 32-bit int; using 0");
  }
  log.Clear();
  // This value is a number of the right kind and is turned down only for its size.
  EXPECT_EQ(store->GetFloat("Volume", 0.5f), 0.5f);
  EXPECT_EQ(store->GetString("Name", "Keeper"), "Keeper");
  ASSERT_EQ(log.Lines().size(), 2u);
  EXPECT_NE(log.Lines()[0].text.find("'Volume'"), std::string::npos) << log.Lines()[0].text;
  EXPECT_NE(log.Lines()[0].text.find("1e+300"), std::string::npos) << log.Lines()[0].text;
  EXPECT_NE(log.Lines()[1].text.find("holds the number 12, not a string; using 'Keeper'"), std::string::npos)
      << log.Lines()[1].text;
}

TEST_F(PreferenceStoreTest, AValueThatWouldDoButIsSavedAsAnotherKindIsNamedWithItsKind) {
  PreferenceStore::Open(path_)->SetInt("GoldCount", 1);
  // Each row breaks the match between kind and value: a number saved as a string, a fraction as an
  // int, a word as a float, and a kind the store does not know.
  RunSql(path_,
         "INSERT INTO prefs VALUES ('Twelve', 2, 12);"
         "INSERT INTO prefs VALUES ('Half', 0, 0.5);"
         "INSERT INTO prefs VALUES ('Word', 1, 'abc');"
         "INSERT INTO prefs VALUES ('Odd', 7, 3);");
  auto store = PreferenceStore::Open(path_);
  struct Case {
    const char* key;
    // Each case calls its own getter, because the end of the message depends on the type that was
    // asked for.
    std::function<void(PreferenceStore&)> read;
    const char* says;
  };
  const Case cases[] = {
      {"Twelve", [](PreferenceStore& s) { EXPECT_EQ(s.GetInt("Twelve", 0), 0); },
       "holds the number 12, saved as a string, not a 32-bit int; using 0"},
      {"Half", [](PreferenceStore& s) { EXPECT_EQ(s.GetFloat("Half", 0.0f), 0.0f); },
       "holds the number 0.5, saved as an int, not a float; using 0"},
      {"Word", [](PreferenceStore& s) { EXPECT_EQ(s.GetString("Word", ""), ""); },
       "holds the text 'abc', saved as a float, not a string; using ''"},
      {"Odd", [](PreferenceStore& s) { EXPECT_EQ(s.GetInt("Odd", 0), 0); },
       "holds the number 3, saved as kind 7, not a 32-bit int; using 0"},
  };
  testing_support::QuietCapture log;
  for (const Case& c : cases) {
    log.Clear();
    c.read(*store);
    ASSERT_EQ(log.Lines().size(), 1u) << c.key;
    EXPECT_EQ(log.Lines()[0].text, "Preference '" + std::string(c.key) + "' in '" + path_.string() + "' " + c.says);
  }
}

TEST_F(PreferenceStoreTest, ADatabaseWhosePrefsTableIsNotOursNamesItsColumns) {
  // The table name fits and its columns do not, so the store cannot go by the name alone.
  RunSql(path_, "CREATE TABLE prefs (name TEXT, note TEXT); CREATE TABLE notes (text TEXT);");
  testing_support::QuietCapture log;
  auto store = PreferenceStore::Open(path_);
  EXPECT_FALSE(store->IsPersistent());
  ASSERT_EQ(log.Lines().size(), 1u);
  // prefs is created first but listed after notes: the message names tables in alphabetical order.
  EXPECT_NE(log.Lines()[0].text.find("(its tables are notes, prefs, and its prefs table has the columns name, note, "
                                     "not key, kind, value); leaving it untouched"),
            std::string::npos)
      << log.Lines()[0].text;
}

TEST_F(PreferenceStoreTest, ADatabaseOfAnotherProgramIsLeftUntouchedAndTheRunGoesOnInMemory) {
  // A database in WAL mode is the harder one to leave alone, because merely opening it can create
  // -wal and -shm files beside it.
  for (const char* mode : {"DELETE", "WAL"}) {
    SCOPED_TRACE(mode);
    // Both rounds use the same path, so the second needs a folder without the first one's files.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    RunSql(path_, (std::string("PRAGMA journal_mode = ") + mode +
                   "; CREATE TABLE contacts (name TEXT); CREATE TABLE notes (text TEXT);"
                   "INSERT INTO contacts VALUES ('Ann');")
                      .c_str());
    const std::string bytes = ReadBytes(path_);
    // Counting the entries catches a new companion file or a renamed copy, which the bytes of the
    // file itself would not show.
    const auto filesBefore = std::distance(fs::directory_iterator(dir_), fs::directory_iterator());

    testing_support::QuietCapture log;
    auto store = PreferenceStore::Open(path_);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
    EXPECT_EQ(log.Lines()[0].text,
              "Preference file '" + path_.string() +
                  "' is a SQLite database of another program (its tables are contacts, notes, and it has no prefs "
                  "table); leaving it untouched; keeping preferences in memory for this run, starting empty");
    EXPECT_FALSE(store->IsPersistent());
    store->SetInt("GoldCount", 4);
    EXPECT_EQ(store->GetInt("GoldCount"), 4);
    // Closed first, because closing is the last moment at which the store could still write.
    store.reset();
    EXPECT_EQ(ReadBytes(path_), bytes);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), filesBefore)
        << "no companion file made or moved";
  }
}

TEST_F(PreferenceStoreTest, APathThatCannotHoldTheFileSaysWhy) {
  WriteBytes(dir_ / "plain-file", "x");
  fs::create_directories(dir_ / "folder");
  // Nothing in this test opens the other end of the pipe.
  ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  struct Case {
    fs::path location;
    std::string says;
  };
  const Case cases[] = {
      {dir_ / "folder", "it is a folder, not a file"},
      {dir_ / "plain-file" / "prefs.sqlite", "'" + (dir_ / "plain-file").string() + "' is a file, not a folder"},
      // Opening the FIFO would wait for a writer for ever: the store must not even try.
      {dir_ / "fifo", "it is a FIFO (a named pipe), not a regular file"},
      {"/dev/null", "it is a device, not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.location.string());
    // PathProblem gives the bare reason, and the log line must repeat the same words in brackets
    // after the path.
    EXPECT_EQ(PreferenceStore::PathProblem(c.location), c.says);
    testing_support::QuietCapture log;
    auto store = PreferenceStore::Open(c.location);
    EXPECT_FALSE(store->IsPersistent());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].text.find("'" + c.location.string() + "' (" + c.says + ")"), std::string::npos)
        << log.Lines()[0].text;
  }
  // A path with no file yet is fine, and so is a regular file whose content is no database:
  // PathProblem looks at the kind of file, not into it.
  for (const fs::path& fine : {path_, dir_ / "plain-file"}) EXPECT_EQ(PreferenceStore::PathProblem(fine), "");
  EXPECT_EQ(fs::status(dir_ / "fifo").type(), fs::file_type::fifo) << "left as it was";
}

TEST_F(PreferenceStoreTest, AFileThatCannotBeReadSaysPermissionDenied) {
  // An empty file counts as a new database, so the next line can save into it.
  WriteBytes(path_, "");
  PreferenceStore::Open(path_)->SetInt("GoldCount", 3);
  fs::permissions(path_, fs::perms::none);
  // Root reads every file: the check runs in a child that gives up root first.
  EXPECT_EQ(ExitCodeWithoutRoot([&] {
              engine::CapturingLogSink log;
              // Set inside the forked child, so the parent's logging is not changed.
              engine::Log::SetEchoToStderr(false);
              auto store = PreferenceStore::Open(path_);
              bool said = log.Lines().size() == 1 &&
                          log.Lines()[0].text.find("permission denied") != std::string::npos &&
                          log.Lines()[0].text.find(path_.string()) != std::string::npos;
              // 0 for the expected outcome and 11 for a failed check, which stays apart from the
              // 10 that reports root was kept.
              return !store->IsPersistent() && said ? 0 : 11;
            }),
            0);
  fs::permissions(path_, fs::perms::owner_all);
}

TEST_F(PreferenceStoreTest, ExtremeNumbersComeBackExactlyAfterReopening) {
  // Both ends of the range, together with -1 and 0. The reads below use 42 as the default, which
  // is in neither list, so a lost value cannot pass as a stored one.
  const int ints[] = {std::numeric_limits<int>::min(), -1, 0, std::numeric_limits<int>::max()};
  const float floats[] = {0.1f, -0.0f, std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max(),
                          -std::numeric_limits<float>::infinity()};
  {
    auto store = PreferenceStore::Open(path_);
    for (int i = 0; i < 4; ++i) store->SetInt("i" + std::to_string(i), ints[i]);
    for (int i = 0; i < 5; ++i) store->SetFloat("f" + std::to_string(i), floats[i]);
    store->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  }
  auto store = PreferenceStore::Open(path_);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(store->GetInt("i" + std::to_string(i), 42), ints[i]);
  for (int i = 0; i < 5; ++i) {
    float back = store->GetFloat("f" + std::to_string(i), 42.0f);
    EXPECT_EQ(back, floats[i]);
    // Needed for -0.0, which the comparison above takes as equal to 0.0.
    EXPECT_EQ(std::signbit(back), std::signbit(floats[i]));
  }
  // Kept out of the list, because NaN would fail the equality check even when it came back right.
  EXPECT_TRUE(std::isnan(store->GetFloat("nan", 42.0f)));
}

TEST_F(PreferenceStoreTest, DeleteKeyRemovesOnlyThatKeyForGood) {
  {
    auto store = PreferenceStore::Open(path_);
    store->SetInt("keep", 1);
    store->SetString("drop", "x");
    store->DeleteKey("drop");
    store->DeleteKey("never-set");  // no error
    EXPECT_FALSE(store->HasKey("drop"));
    // The default comes back, not the old text, within the same opening.
    EXPECT_EQ(store->GetString("drop", "gone"), "gone");
  }
  auto store = PreferenceStore::Open(path_);
  EXPECT_FALSE(store->HasKey("drop"));
  EXPECT_EQ(store->GetInt("keep", -1), 1);
}

TEST_F(PreferenceStoreTest, KeysAndValuesHoldingSqlOrQuotesAreStoredIntact) {
  // Used both as keys and inside values, so text pasted into a statement instead of being bound
  // would break on one side or the other.
  const std::vector<std::string> texts = {
      "x'); DROP TABLE prefs;--",
      "\"; DELETE FROM prefs; --",
      "'",
      "",
      std::string("nul\0inside", 10),
      std::string("nul", 3),  // must stay apart from the one above
      "?1 :key @key $key %s",
      "\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87 \xF0\x9F\x94\x91",
  };
  {
    auto store = PreferenceStore::Open(path_);
    store->SetInt("control", 9);
    for (const std::string& text : texts) store->SetString(text, "value:" + text);
  }
  auto store = PreferenceStore::Open(path_);
  // This row would be gone if one of the DROP or DELETE texts had been run as SQL.
  EXPECT_EQ(store->GetInt("control", -1), 9);
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(store->HasKey(text));
    EXPECT_EQ(store->GetString(text, "absent"), "value:" + text);
  }
  // Deleting takes the same kind of text as storing, so it must match this one key and leave its
  // neighbour.
  store->DeleteKey(texts[0]);
  EXPECT_FALSE(store->HasKey(texts[0]));
  EXPECT_TRUE(store->HasKey(texts[1]));
}

// Makes a real store with enough rows to span many pages and returns its bytes after closing.
std::string MakeFilledDatabase(const fs::path& path) {
  auto store = PreferenceStore::Open(path);
  // 300 values of 200 characters are 60,000 bytes before keys and overhead, far more than the
  // 16,384 bytes that the overwriting case reaches into.
  for (int i = 0; i < 300; ++i) store->SetString("key" + std::to_string(i), std::string(200, 'v'));
  store.reset();  // the last close folds the WAL back into the file
  return ReadBytes(path);
}

struct Damage {
  const char* name;
  // Writes the bad file at the given path.
  void (*make)(const fs::path&);
};

const Damage kDamages[] = {
    {"garbage", [](const fs::path& p) { WriteBytes(p, "this is not a database, just some text\n"); }},
    {"truncated",
     [](const fs::path& p) {
       std::string bytes = MakeFilledDatabase(p);
       // The first half keeps a valid header, which still describes a file twice this long.
       WriteBytes(p, bytes.substr(0, bytes.size() / 2));
     }},
    {"overwritten pages",
     [](const fs::path& p) {
       std::string bytes = MakeFilledDatabase(p);
       // Leaves the first 4096 bytes alone, so the header looks right, and spoils one byte in
       // seven from there up to 16,384. Only a look at the later pages can find this.
       for (size_t i = 4096; i < bytes.size() && i < 4096 * 4; i += 7) bytes[i] = '\x5a';
       WriteBytes(p, bytes);
     }},
};

void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }

class DamagedFileTest : public PreferenceStoreTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedFileTest, IsMovedAsideWithOneErrorAndTheStoreStartsEmpty) {
  GetParam().make(path_);
  // Taken after the damage is done and before the store opens, to compare with the file that is
  // moved aside.
  const std::string oldBytes = ReadBytes(path_);
  // Two empty files would compare as equal, so the check below needs content to mean anything.
  ASSERT_FALSE(oldBytes.empty());

  testing_support::QuietCapture log;
  auto store = PreferenceStore::Open(path_);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
  EXPECT_NE(log.Lines()[0].text.find(path_.string()), std::string::npos) << log.Lines()[0].text;

  // The number is 1 because this folder holds no earlier copy.
  const fs::path aside = fs::path(path_) += ".corrupt-1";
  ASSERT_TRUE(fs::exists(aside));
  EXPECT_EQ(ReadBytes(aside), oldBytes);

  // Unlike a foreign database, a damaged file is replaced by a new one at the same path, so saving
  // goes on.
  EXPECT_TRUE(store->IsPersistent());
  // Two of the damages start from a filled database that had this key.
  EXPECT_FALSE(store->HasKey("key1"));
  store->SetInt("GoldCount", 12);
  store.reset();
  EXPECT_EQ(PreferenceStore::Open(path_)->GetInt("GoldCount", -1), 12);
  EXPECT_EQ(log.Lines().size(), 1u);  // the new file opens without complaint
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedFileTest, ::testing::ValuesIn(kDamages), [](const auto& info) {
  std::string name = info.param.name;
  // GoogleTest allows only letters, digits and underscores in a test's name.
  for (char& c : name) c = (c == ' ') ? '_' : c;
  return name;
});

TEST_F(PreferenceStoreTest, CompanionFilesMoveWithTheDamagedFileAndEarlierCopiesAreKept) {
  WriteBytes(path_, "first bad file");
  // Companions left beside a fresh database could be taken for its own log, so they have to leave
  // together with the bad file.
  WriteBytes(fs::path(path_) += "-wal", "wal bytes");
  WriteBytes(fs::path(path_) += "-shm", "shm bytes");
  const fs::path firstAside = fs::path(path_) += ".corrupt-1";
  WriteBytes(firstAside, "an earlier copy");

  testing_support::QuietCapture log;
  auto store = PreferenceStore::Open(path_);
  EXPECT_EQ(log.Lines().size(), 1u);
  // Number 1 is taken, so the next free one is used.
  const fs::path aside = fs::path(path_) += ".corrupt-2";
  EXPECT_EQ(ReadBytes(aside), "first bad file");
  // The suffix comes after the number, prefs.sqlite.corrupt-2-wal, so that SQLite would still find
  // the log of the moved copy by its name.
  EXPECT_EQ(ReadBytes(fs::path(aside) += "-wal"), "wal bytes");
  EXPECT_EQ(ReadBytes(fs::path(aside) += "-shm"), "shm bytes");
  EXPECT_EQ(ReadBytes(firstAside), "an earlier copy");
  EXPECT_NE(log.Lines()[0].text.find(aside.string()), std::string::npos) << log.Lines()[0].text;
}

TEST_F(PreferenceStoreTest, UnwritableLocationKeepsValuesInMemoryAndSaysSoOnce) {
  WriteBytes(dir_ / "plain-file", "x");
  // Two ways to fail: a folder in the path is really a file, and the path itself is a folder.
  const fs::path locations[] = {dir_ / "plain-file" / "prefs.sqlite", dir_};
  for (const fs::path& location : locations) {
    SCOPED_TRACE(location.string());
    testing_support::QuietCapture log;
    auto store = PreferenceStore::Open(location);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
    EXPECT_NE(log.Lines()[0].text.find(location.string()), std::string::npos);
    EXPECT_FALSE(store->IsPersistent());
    store->SetInt("GoldCount", 3);
    store->SetString("Name", "a");
    EXPECT_EQ(store->GetInt("GoldCount", -1), 3);
    EXPECT_EQ(store->GetString("Name"), "a");
    EXPECT_EQ(store->CommitCount(), 0u);  // nothing reached a file
    // The writes above add no line of their own; the one from the opening stands for the whole
    // run.
    EXPECT_EQ(log.Lines().size(), 1u);
  }
  EXPECT_EQ(ReadBytes(dir_ / "plain-file"), "x");
}

TEST_F(PreferenceStoreTest, ActiveFallsBackToAnInMemoryStoreWhenNoneIsSet) {
  // Clears a store that something earlier may have set, so the fallback is what Active returns.
  PreferenceStore::SetActive(nullptr);
  PreferenceStore& fallback = PreferenceStore::Active();
  EXPECT_FALSE(fallback.IsPersistent());
  EXPECT_EQ(fallback.Path(), PreferenceStore::kInMemoryPath);
  {
    auto store = PreferenceStore::Open(path_);
    // SetActive is given a plain pointer; the unique_ptr still owns the store and destroys it at
    // the end of this block.
    PreferenceStore::SetActive(store.get());
    EXPECT_EQ(&PreferenceStore::Active(), store.get());
  }
  // Destroying the active store must not leave a dangling active store behind.
  EXPECT_EQ(&PreferenceStore::Active(), &fallback);
}

TEST_F(PreferenceStoreTest, DefaultPathFollowsTheUserDataDirectory) {
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  const char* oldHome = std::getenv("HOME");
  // Copied, because setenv may replace the memory that getenv's pointers lead to.
  const std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";

  setenv("XDG_DATA_HOME", (dir_ / "xdg").c_str(), 1);
  EXPECT_EQ(PreferenceStore::DefaultPath(), dir_ / "xdg" / "kickchain" / "prefs.sqlite");
  // Asking for the default path also creates its folder.
  EXPECT_TRUE(fs::is_directory(dir_ / "xdg" / "kickchain"));

  setenv("HOME", (dir_ / "home").c_str(), 1);
  // The XDG rules accept absolute paths only, so a relative one is passed over and HOME decides,
  // just as when the variable is not set.
  setenv("XDG_DATA_HOME", "relative/ignored", 1);
  EXPECT_EQ(PreferenceStore::DefaultPath(), dir_ / "home" / ".local" / "share" / "kickchain" / "prefs.sqlite");
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(PreferenceStore::DefaultPath(), dir_ / "home" / ".local" / "share" / "kickchain" / "prefs.sqlite");
  EXPECT_TRUE(fs::is_directory(dir_ / "home" / ".local" / "share" / "kickchain"));

  // No else is needed here: the variable was removed above, which is right if it was not set
  // before.
  if (oldXdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  if (oldHome)
    setenv("HOME", savedHome.c_str(), 1);
  else
    unsetenv("HOME");
}

}  // namespace

namespace {

/// A file system mounted for a test, unmounted when it ends: a small tmpfs, or a read-only view
/// of a folder. Mounting needs root, as CI has; where it fails the test fails.
class Mount {
 public:
  Mount(const char* source, const fs::path& target, const char* type, unsigned long flags, const char* options) {
    fs::create_directories(target);
    // On failure target_ stays empty, so the destructor does not try to unmount something that was
    // not mounted.
    if (::mount(source, target.c_str(), type, flags, options) != 0) {
      // Turned into text at once, before another call can change errno.
      error_ = std::strerror(errno);
      return;
    }
    target_ = target;
  }
  /// A read-only view of `folder` at `target`.
  static std::unique_ptr<Mount> ReadOnlyView(const fs::path& folder, const fs::path& target) {
    auto view = std::make_unique<Mount>(folder.c_str(), target, nullptr, MS_BIND, nullptr);
    // Linux ignores the read-only flag when it makes a bind mount, so a second call has to add it.
    // If that fails, target_ is still set and the plain view is unmounted as usual.
    if (view->Ok() && ::mount(nullptr, target.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
      view->error_ = std::string("remount read-only: ") + std::strerror(errno);
    return view;
  }
  ~Mount() {
    // MNT_DETACH takes the mount out of the tree even while a file on it is open, where a plain
    // unmount would fail as busy.
    if (!target_.empty()) ::umount2(target_.c_str(), MNT_DETACH);
  }
  // A copy would unmount the same folder a second time.
  Mount(const Mount&) = delete;
  Mount& operator=(const Mount&) = delete;
  bool Ok() const { return !target_.empty() && error_.empty(); }
  const std::string& Error() const { return error_; }

 private:
  fs::path target_;
  std::string error_;
};

/// Writes zeros into `folder` until its file system has no room left.
void Fill(const fs::path& folder) {
  // Flushing after each block brings the full disk to light: a failed flush marks the stream, and
  // the next write ends the loop. The file stays, and removing it gives the room back.
  std::ofstream out(folder / "filler", std::ios::binary);
  const std::string block(4096, '\0');
  while (out.write(block.data(), block.size())) out.flush();
}

/// How the save was left behind: closed by its run, or with its last commit still in the
/// write-ahead log (the run was killed).
enum class Leftover { Closed, LogWithCommits, LogWithoutItsShm };

// One mix of how the last run ended and why the file system now takes no writes, with the words
// the log must then use.
struct UnwritableCase {
  const char* name;
  Leftover leftover;
  bool readOnlyMount;  // else a full tmpfs
  /// What the one error line says after the file name: at the start, or at the first save (a
  /// killed run left a -shm file, so the log can be read and written until it needs more room).
  const char* says;
  /// Why, as the line says it.
  const char* cause;
};

class UnwritableFileSystemTest : public PreferenceStoreTest, public ::testing::WithParamInterface<UnwritableCase> {};

TEST_P(UnwritableFileSystemTest, AnIntactSaveIsReadAndTheRunGoesOnInMemory) {
  const UnwritableCase& c = GetParam();
  // Kept small so that Fill is done quickly, yet large enough for the database, its log and its
  // -shm file.
  Mount disk("tmpfs", dir_ / "disk", "tmpfs", 0, "size=200k");
  ASSERT_TRUE(disk.Ok()) << "cannot mount a tmpfs (this test needs root): " << disk.Error();
  const fs::path file = dir_ / "disk" / "prefs.sqlite";
  {
    auto store = PreferenceStore::Open(file);
    ASSERT_TRUE(store->IsPersistent());
    store->SetInt("GoldCount", 40);
    store->SetInt("CurrentLevel", 2);
  }
  if (c.leftover != Leftover::Closed) {
    // The child writes level 3 and dies, so the main file still has 2 and only the log has 3.
    ASSERT_EQ(RunChild("write-and-die", file, "CurrentLevel", 3), 0);
    // Makes sure there is a log to recover from; without one the case would repeat the closed one.
    ASSERT_GT(fs::file_size(fs::path(file) += "-wal"), 0u);
  }
  if (c.leftover == Leftover::LogWithoutItsShm) {
    ASSERT_TRUE(fs::remove(fs::path(file) += "-shm"));
  }
  // 2 from the main file after a proper close, 3 when the store has to read the killed run's log
  // as well.
  const int level = c.leftover == Leftover::Closed ? 2 : 3;
  std::unique_ptr<Mount> view;
  fs::path opened = file;
  if (c.readOnlyMount) {
    // The view shows the same files under a second path, so the folder below it stays writable and
    // can be checked again at the end.
    view = Mount::ReadOnlyView(dir_ / "disk", dir_ / "view");
    ASSERT_TRUE(view->Ok()) << "cannot make a read-only view (this test needs root): " << view->Error();
    opened = dir_ / "view" / "prefs.sqlite";
  } else {
    Fill(dir_ / "disk");
  }

  {
    testing_support::QuietCapture log;
    auto store = PreferenceStore::Open(opened);
    EXPECT_EQ(store->GetInt("GoldCount", -1), 40);
    EXPECT_EQ(store->GetInt("CurrentLevel", -1), level);
    // In the full-disk case with a leftover log this is the write that makes the store give up on
    // the file, which is why IsPersistent is looked at only after it.
    store->SetInt("GoldCount", 45);  // the run goes on in memory
    EXPECT_EQ(store->GetInt("GoldCount", -1), 45);
    EXPECT_EQ(store->GetInt("CurrentLevel", -1), level);
    EXPECT_FALSE(store->IsPersistent());
    EXPECT_FALSE(store->SavesStoppedAt().empty());
    ASSERT_EQ(log.Lines().size(), 1u);
    const std::string& line = log.Lines()[0].text;
    // The opened path is checked, not the original one: on the read-only mount the two differ.
    EXPECT_NE(line.find("'" + opened.string() + "' " + c.says), std::string::npos) << line;
    EXPECT_NE(line.find(c.cause), std::string::npos) << line;
  }
  // Nothing was lost: with room again, the file takes saves from where it was.
  view.reset();
  // In the read-only cases there is no filler, and remove then just returns false.
  fs::remove(dir_ / "disk" / "filler");
  auto store = PreferenceStore::Open(file);
  EXPECT_TRUE(store->IsPersistent());
  // 40 and not 45: the later value was written in memory only and ended with that run.
  EXPECT_EQ(store->GetInt("GoldCount", -1), 40);
  EXPECT_EQ(store->GetInt("CurrentLevel", -1), level);
}

constexpr const char* kReadAtTheStart = "(";  // "Cannot save to preference file 'X' (why)..."
// Only the killed run on a full disk gets past the opening, so it alone reports the first save.
// The cause differs as well, in the system's words for the closed file and in SQLite's words
// there.
const UnwritableCase kUnwritableCases[] = {
    {"full disk, closed", Leftover::Closed, false, kReadAtTheStart, "no space left on device"},
    {"full disk, killed", Leftover::LogWithCommits, false, "stopped taking saves at ", "database or disk is full"},
    {"read-only mount, closed", Leftover::Closed, true, kReadAtTheStart, "read-only"},
    {"read-only mount, killed", Leftover::LogWithCommits, true, kReadAtTheStart, "read-only"},
    {"read-only mount, killed, its -shm file lost", Leftover::LogWithoutItsShm, true, kReadAtTheStart, "read-only"},
};

void PrintTo(const UnwritableCase& c, std::ostream* out) { *out << c.name; }

INSTANTIATE_TEST_SUITE_P(FileSystems, UnwritableFileSystemTest, ::testing::ValuesIn(kUnwritableCases),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           // isalnum is undefined for negative values, which a plain char can
                           // hold, hence the cast.
                           for (char& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return name;
                         });

TEST_F(PreferenceStoreTest, ANewFileOnAFullDiskIsNotLeftBehindAndTheLineSaysItStartsEmpty) {
  Mount disk("tmpfs", dir_ / "disk", "tmpfs", 0, "size=200k");
  ASSERT_TRUE(disk.Ok()) << "cannot mount a tmpfs (this test needs root): " << disk.Error();
  // Filled before the store opens, so there is no room even for the first page of a new database.
  Fill(dir_ / "disk");
  const fs::path file = dir_ / "disk" / "prefs.sqlite";
  testing_support::QuietCapture log;
  auto store = PreferenceStore::Open(file);
  EXPECT_FALSE(store->IsPersistent());
  ASSERT_EQ(log.Lines().size(), 1u);
  const std::string& line = log.Lines()[0].text;
  EXPECT_NE(line.find("keeping preferences in memory for this run, starting empty"), std::string::npos) << line;
  // There was nothing to read, so the line must not speak of saved values.
  EXPECT_EQ(line.find("saved values"), std::string::npos) << line;
  // The empty suffix stands for the database file itself.
  for (const char* companion : {"", "-wal", "-shm", "-journal"})
    EXPECT_FALSE(fs::exists(fs::path(file) += companion)) << companion;
}

TEST_F(PreferenceStoreTest, AFileWithoutWritePermissionIsReadAndTheRunGoesOnInMemory) {
  {
    auto store = PreferenceStore::Open(path_);
    store->SetInt("CurrentLevel", 5);
  }
  fs::permissions(path_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(dir_, fs::perms::all);  // the folder takes the -shm file; the file takes nothing
  // Root writes every file: the check runs in a child that gives up root first.
  EXPECT_EQ(ExitCodeWithoutRoot([&] {
              engine::CapturingLogSink log;
              engine::Log::SetEchoToStderr(false);
              auto store = PreferenceStore::Open(path_);
              // The store counts as not persistent from the opening on, before a write has been
              // tried.
              const bool read = store->GetInt("CurrentLevel", -1) == 5 && !store->IsPersistent();
              store->SetInt("CurrentLevel", 6);
              const bool kept = store->GetInt("CurrentLevel", -1) == 6;
              const bool said = log.Lines().size() == 1 &&
                                log.Lines()[0].text.find("starting from its saved values") != std::string::npos;
              // The codes report the first thing that went wrong, in the order of the checks
              // above.
              return read ? (kept ? (said ? 0 : 13) : 12) : 11;
            }),
            0)
      << "11: not read, 12: not kept in memory, 13: not one line saying so";
  // The child's 6 lived in its memory and ended with it.
  EXPECT_EQ(PreferenceStore::Open(path_)->GetInt("CurrentLevel", -1), 5) << "the file is as it was";
}

}  // namespace
