#include "platform/prefs/PreferenceStore.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "tests/support/TestLog.h"

extern char** environ;

namespace fs = std::filesystem;
using engine::PreferenceStore;

namespace {

// In a child: a file that stops taking writes mid-run (the file size limit stands in for a full
// disk). The write must still be kept for the run, and earlier values too, with one error line.
int WritePastTheFileSizeLimit(PreferenceStore& store, const std::string& key) {
  engine::CapturingLogSink log;
  store.SetInt("before", 1);
  std::signal(SIGXFSZ, SIG_IGN);
  const auto limit = static_cast<rlim_t>(fs::file_size(store.Path().string() + "-wal"));
  const rlimit fileSize{limit, limit};
  if (setrlimit(RLIMIT_FSIZE, &fileSize) != 0) return 6;
  const std::string big(64 * 1024, 'b');
  store.SetString(key, big);
  store.SetInt("after", 2);
  bool kept = store.GetInt("before", -1) == 1 && store.GetString(key) == big &&
              store.GetInt("after", -1) == 2 && !store.IsPersistent();
  bool oneError = log.Lines().size() == 1 && log.Lines()[0].level == engine::LogLevel::Error &&
                  log.Lines()[0].text.find(store.Path().string()) != std::string::npos;
  return kept ? (oneError ? 0 : 5) : 3;
}

// Started as a child by the cross-process tests (KC_PREFS_CHILD_OP set), the test binary does one
// store operation and exits before GoogleTest runs: exit 0 on success, 3 on a wrong value.
const int kChildRun = [] {
  const char* op = std::getenv("KC_PREFS_CHILD_OP");
  if (op == nullptr) return 0;
  const std::string path = std::getenv("KC_PREFS_CHILD_PATH");
  const std::string key = std::getenv("KC_PREFS_CHILD_KEY");
  const int value = std::atoi(std::getenv("KC_PREFS_CHILD_VALUE"));
  engine::Log::SetEchoToStderr(false);
  auto store = PreferenceStore::Open(path);
  int code = store->IsPersistent() ? 0 : 4;
  if (std::string(op) == "write") store->SetInt(key, value);
  if (std::string(op) == "read" && store->GetInt(key, -1) != value) code = 3;
  if (std::string(op) == "write-past-limit" && code == 0) code = WritePastTheFileSizeLimit(*store, key);
  store.reset();
  std::exit(code);
}();

// Runs this binary as a child doing `op` on `path`; returns its exit code.
int RunChild(const std::string& op, const fs::path& path, const std::string& key, int value) {
  std::vector<std::string> vars = {"KC_PREFS_CHILD_OP=" + op, "KC_PREFS_CHILD_PATH=" + path.string(),
                                   "KC_PREFS_CHILD_KEY=" + key,
                                   "KC_PREFS_CHILD_VALUE=" + std::to_string(value)};
  std::vector<char*> env;
  for (char** e = environ; *e != nullptr; ++e) env.push_back(*e);
  for (std::string& v : vars) env.push_back(v.data());
  env.push_back(nullptr);
  char exe[] = "/proc/self/exe";
  char* argv[] = {exe, nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, exe, nullptr, nullptr, argv, env.data()) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -2;
  return WEXITSTATUS(status);
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class PreferenceStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device seed;
    dir_ = fs::temp_directory_path() /
           ("kc-prefs-" + std::to_string(::getpid()) + "-" + std::to_string(seed()));
    fs::create_directories(dir_);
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

TEST_F(PreferenceStoreTest, EachWriteIsVisibleToAnotherProcessBeforeTheStoreCloses) {
  auto store = PreferenceStore::Open(path_);
  store->SetInt("CurrentLevel", 7);
  // The store stays open: the child can only see the value if the write was already committed.
  EXPECT_EQ(RunChild("read", path_, "CurrentLevel", 7), 0);
  EXPECT_EQ(RunChild("read", path_, "CurrentLevel", 8), 3);  // the child's check can fail

  EXPECT_EQ(RunChild("write", path_, "PartnerCount", 2), 0);
  EXPECT_EQ(store->GetInt("PartnerCount", -1), 2);
  store.reset();
  EXPECT_EQ(PreferenceStore::Open(path_)->GetInt("PartnerCount", -1), 2);
}

TEST_F(PreferenceStoreTest, AFileThatStopsTakingWritesKeepsTheRunsValuesInMemory) {
  EXPECT_EQ(RunChild("write-past-limit", path_, "big", 0), 0);
  // What was committed before the failure is still in the file.
  EXPECT_EQ(PreferenceStore::Open(path_)->GetInt("before", -1), 1);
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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(store->GetInt(c.key, -1), c.asInt);
    EXPECT_EQ(store->GetFloat(c.key, -1.0f), c.asFloat);
    EXPECT_EQ(store->GetString(c.key, "-"), c.asString);
  }
  EXPECT_EQ(store->GetInt("absent"), 0);
  EXPECT_EQ(store->GetFloat("absent"), 0.0f);
  EXPECT_EQ(store->GetString("absent"), "");
  EXPECT_FALSE(store->HasKey("absent"));

  store->SetFloat("int", 1.5f);  // a new type replaces the old one
  EXPECT_EQ(store->GetInt("int", -1), -1);
  EXPECT_EQ(store->GetFloat("int", -1.0f), 1.5f);
}

TEST_F(PreferenceStoreTest, ExtremeNumbersComeBackExactlyAfterReopening) {
  const int ints[] = {std::numeric_limits<int>::min(), -1, 0, std::numeric_limits<int>::max()};
  const float floats[] = {0.1f, -0.0f, std::numeric_limits<float>::denorm_min(),
                          std::numeric_limits<float>::max(), -std::numeric_limits<float>::infinity()};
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
    EXPECT_EQ(std::signbit(back), std::signbit(floats[i]));
  }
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
    EXPECT_EQ(store->GetString("drop", "gone"), "gone");
  }
  auto store = PreferenceStore::Open(path_);
  EXPECT_FALSE(store->HasKey("drop"));
  EXPECT_EQ(store->GetInt("keep", -1), 1);
}

TEST_F(PreferenceStoreTest, KeysAndValuesHoldingSqlOrQuotesAreStoredIntact) {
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
  EXPECT_EQ(store->GetInt("control", -1), 9);
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(store->HasKey(text));
    EXPECT_EQ(store->GetString(text, "absent"), "value:" + text);
  }
  store->DeleteKey(texts[0]);
  EXPECT_FALSE(store->HasKey(texts[0]));
  EXPECT_TRUE(store->HasKey(texts[1]));
}

// Makes a real store with enough rows to span many pages and returns its bytes after closing.
std::string MakeFilledDatabase(const fs::path& path) {
  auto store = PreferenceStore::Open(path);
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
       WriteBytes(p, bytes.substr(0, bytes.size() / 2));
     }},
    {"overwritten pages",
     [](const fs::path& p) {
       std::string bytes = MakeFilledDatabase(p);
       for (size_t i = 4096; i < bytes.size() && i < 4096 * 4; i += 7) bytes[i] = '\x5a';
       WriteBytes(p, bytes);
     }},
};

void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }

class DamagedFileTest : public PreferenceStoreTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedFileTest, IsMovedAsideWithOneErrorAndTheStoreStartsEmpty) {
  GetParam().make(path_);
  const std::string oldBytes = ReadBytes(path_);
  ASSERT_FALSE(oldBytes.empty());

  testing_support::QuietCapture log;
  auto store = PreferenceStore::Open(path_);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
  EXPECT_NE(log.Lines()[0].text.find(path_.string()), std::string::npos) << log.Lines()[0].text;

  const fs::path aside = fs::path(path_) += ".corrupt-1";
  ASSERT_TRUE(fs::exists(aside));
  EXPECT_EQ(ReadBytes(aside), oldBytes);

  EXPECT_TRUE(store->IsPersistent());
  EXPECT_FALSE(store->HasKey("key1"));
  store->SetInt("GoldCount", 12);
  store.reset();
  EXPECT_EQ(PreferenceStore::Open(path_)->GetInt("GoldCount", -1), 12);
  EXPECT_EQ(log.Lines().size(), 1u);  // the new file opens without complaint
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedFileTest, ::testing::ValuesIn(kDamages),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           for (char& c : name) c = (c == ' ') ? '_' : c;
                           return name;
                         });

TEST_F(PreferenceStoreTest, CompanionFilesMoveWithTheDamagedFileAndEarlierCopiesAreKept) {
  WriteBytes(path_, "first bad file");
  WriteBytes(fs::path(path_) += "-wal", "wal bytes");
  WriteBytes(fs::path(path_) += "-shm", "shm bytes");
  const fs::path firstAside = fs::path(path_) += ".corrupt-1";
  WriteBytes(firstAside, "an earlier copy");

  testing_support::QuietCapture log;
  auto store = PreferenceStore::Open(path_);
  EXPECT_EQ(log.Lines().size(), 1u);
  const fs::path aside = fs::path(path_) += ".corrupt-2";
  EXPECT_EQ(ReadBytes(aside), "first bad file");
  EXPECT_EQ(ReadBytes(fs::path(aside) += "-wal"), "wal bytes");
  EXPECT_EQ(ReadBytes(fs::path(aside) += "-shm"), "shm bytes");
  EXPECT_EQ(ReadBytes(firstAside), "an earlier copy");
  EXPECT_NE(log.Lines()[0].text.find(aside.string()), std::string::npos) << log.Lines()[0].text;
}

TEST_F(PreferenceStoreTest, UnwritableLocationKeepsValuesInMemoryAndSaysSoOnce) {
  WriteBytes(dir_ / "plain-file", "x");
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
    EXPECT_EQ(log.Lines().size(), 1u);
  }
  EXPECT_EQ(ReadBytes(dir_ / "plain-file"), "x");
}

TEST_F(PreferenceStoreTest, ActiveFallsBackToAnInMemoryStoreWhenNoneIsSet) {
  PreferenceStore::SetActive(nullptr);
  PreferenceStore& fallback = PreferenceStore::Active();
  EXPECT_FALSE(fallback.IsPersistent());
  EXPECT_EQ(fallback.Path(), PreferenceStore::kInMemoryPath);
  {
    auto store = PreferenceStore::Open(path_);
    PreferenceStore::SetActive(store.get());
    EXPECT_EQ(&PreferenceStore::Active(), store.get());
  }
  // Destroying the active store must not leave a dangling active store behind.
  EXPECT_EQ(&PreferenceStore::Active(), &fallback);
}

TEST_F(PreferenceStoreTest, DefaultPathFollowsTheUserDataDirectory) {
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  const char* oldHome = std::getenv("HOME");
  const std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";

  setenv("XDG_DATA_HOME", (dir_ / "xdg").c_str(), 1);
  EXPECT_EQ(PreferenceStore::DefaultPath(), dir_ / "xdg" / "kickchain" / "prefs.sqlite");
  EXPECT_TRUE(fs::is_directory(dir_ / "xdg" / "kickchain"));

  setenv("HOME", (dir_ / "home").c_str(), 1);
  setenv("XDG_DATA_HOME", "relative/ignored", 1);
  EXPECT_EQ(PreferenceStore::DefaultPath(),
            dir_ / "home" / ".local" / "share" / "kickchain" / "prefs.sqlite");
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(PreferenceStore::DefaultPath(),
            dir_ / "home" / ".local" / "share" / "kickchain" / "prefs.sqlite");
  EXPECT_TRUE(fs::is_directory(dir_ / "home" / ".local" / "share" / "kickchain"));

  if (oldXdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  if (oldHome) setenv("HOME", savedHome.c_str(), 1); else unsetenv("HOME");
}

}  // namespace
