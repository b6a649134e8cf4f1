/*
 * Checks that the static PrefsWrapper passes each operation to the active PreferenceStore and,
 * while showPrefsChange is on, logs the call first. The fixture makes an in-memory store active
 * for each test, and tests compare what the wrapper returns with what store_ holds when read
 * directly. Active store and switch are both global state, so the fixture resets them after each
 * test. The last test uses a file instead, to show that values outlive the store object that wrote
 * them.
 */
#include "game/progress/PrefsWrapper.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "game/progress/SavedKeys.h"
#include "platform/prefs/PreferenceStore.h"
#include "tests/support/TestLog.h"

namespace {

using engine::PreferenceStore;

// Owns the store, while the active store is set as a plain pointer to it.
class PrefsWrapperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store_ = PreferenceStore::OpenInMemory();
    PreferenceStore::SetActive(store_.get());
  }
  void TearDown() override {
    // The static switch would otherwise stay on for the next test, which may expect silence.
    PrefsWrapper::showPrefsChange = false;
    // store_ is destroyed with the fixture after this, so the active pointer must be cleared first
    // or it would dangle.
    PreferenceStore::SetActive(nullptr);
  }

  std::unique_ptr<PreferenceStore> store_;
  testing_support::QuietCapture log_;
};

TEST_F(PrefsWrapperTest, TheFiveSavedKeysHaveTheirNamesAndReadAsZeroInAFreshStore) {
  // The names are spelled out because they are what is stored: a changed constant would no longer
  // find values saved under the old name.
  const std::pair<const char*, const char*> keys[] = {
      {GOLD_COUNT_PREFS_KEY, "GoldCount"},
      {FORCE_MULTIPLIER_PREFS_KEY, "ForceMultiplier"},
      {ACCURACY_MULTIPLIER_PREFS_KEY, "AccuracyMultiplier"},
      {PARTNER_COUNT_PREFS_KEY, "PartnerCount"},
      {CURRENT_LEVEL_INDEX_PREFS_KEY, "CurrentLevel"},
  };
  for (auto [constant, name] : keys) {
    EXPECT_STREQ(constant, name);
    EXPECT_EQ(PrefsWrapper::GetInt(constant), 0) << name;
    // Asked after the read, so it also shows that reading a missing key does not create it.
    EXPECT_FALSE(PrefsWrapper::HasKey(constant)) << name;
  }
}

TEST_F(PrefsWrapperTest, OperationsReachTheActiveStoreAndReturnItsResults) {
  PrefsWrapper::SetInt(CURRENT_LEVEL_INDEX_PREFS_KEY, 3);
  EXPECT_EQ(PrefsWrapper::GetInt(CURRENT_LEVEL_INDEX_PREFS_KEY), 3);
  // Read past the wrapper, with a fallback of -1 that a missing key would return.
  EXPECT_EQ(store_->GetInt("CurrentLevel", -1), 3);
  // A stored value wins over the given default; only the absent key below returns 9.
  EXPECT_EQ(PrefsWrapper::GetInt(CURRENT_LEVEL_INDEX_PREFS_KEY, 9), 3);
  EXPECT_EQ(PrefsWrapper::GetInt("absent", 9), 9);

  PrefsWrapper::SetFloat("volume", 0.25f);
  // Exact comparison works because 0.25, like 1.5 below, has an exact float form.
  EXPECT_EQ(PrefsWrapper::GetFloat("volume"), 0.25f);
  EXPECT_EQ(PrefsWrapper::GetFloat("absent"), 0.0f);
  EXPECT_EQ(PrefsWrapper::GetFloat("absent", 1.5f), 1.5f);

  PrefsWrapper::SetString("name", "Keeper");
  EXPECT_EQ(PrefsWrapper::GetString("name"), "Keeper");
  EXPECT_EQ(PrefsWrapper::GetString("absent"), "");
  EXPECT_EQ(PrefsWrapper::GetString("absent", "none"), "none");

  EXPECT_TRUE(PrefsWrapper::HasKey("name"));
  PrefsWrapper::DeleteKey("name");
  EXPECT_FALSE(PrefsWrapper::HasKey("name"));
  EXPECT_FALSE(store_->HasKey("name"));
}

TEST_F(PrefsWrapperTest, WithTheSwitchOnEachOperationLogsItsCall) {
  // Seeded directly in the store while the switch is still off, so the cases below have keys to
  // find.
  store_->SetInt("k", 1);
  store_->SetString("s", "x");
  store_->SetFloat("f", 1.0f);
  struct Case {
    std::function<void()> call;
    const char* line;
  };
  // The cases run in order on one store: each EndSave closes the BeginSave before it. The expected
  // lines also fix the formats: a default is shown only when the caller passed one, and 0.1f
  // prints as 0.1, without the extra digits of its float value.
  const Case cases[] = {
      {[] { PrefsWrapper::SetInt(GOLD_COUNT_PREFS_KEY, 15); }, "PP.SetInt(GoldCount,15)"},
      {[] { PrefsWrapper::SetInt("k", -4); }, "PP.SetInt(k,-4)"},
      {[] { PrefsWrapper::SetInt("{1}", 5); }, "PP.SetInt({1},5)"},  // a key is no pattern
      {[] { PrefsWrapper::SetFloat("v", 2.5f); }, "PP.SetFloat(v,2.5)"},
      {[] { PrefsWrapper::SetFloat("v", 0.1f); }, "PP.SetFloat(v,0.1)"},
      {[] { PrefsWrapper::SetString("name", "Bob"); }, "PP.SetString(name,Bob)"},
      {[] { PrefsWrapper::HasKey("k"); }, "PP.HasKey(k)"},
      {[] { PrefsWrapper::GetInt(CURRENT_LEVEL_INDEX_PREFS_KEY); }, "PP.GetInt(CurrentLevel)"},
      {[] { PrefsWrapper::GetInt("k", 7); }, "PP.GetInt(k,7)"},
      {[] { PrefsWrapper::GetString("s", "d"); }, "PP.GetString(s,d)"},
      {[] { PrefsWrapper::GetString("s"); }, "PP.GetString(s)"},
      {[] { PrefsWrapper::GetFloat("f", 1.0f); }, "PP.GetFloat(f,1)"},
      {[] { PrefsWrapper::GetFloat("f"); }, "PP.GetFloat(f)"},
      {[] { PrefsWrapper::DeleteKey("k"); }, "PP.DeleteKey(k)"},
      {[] { PrefsWrapper::BeginSave(); }, "PP.BeginSave()"},
      {[] { PrefsWrapper::EndSave(); }, "PP.EndSave()"},
      {[] { PrefsWrapper::BeginSave(engine::SaveDurability::PowerSafe); }, "PP.BeginSave(PowerSafe)"},
      {[] { PrefsWrapper::EndSave(); }, "PP.EndSave()"},
  };
  PrefsWrapper::showPrefsChange = true;
  for (const Case& c : cases) {
    // Cleared for each case, so that the size check proves one line per operation, not a running
    // total.
    log_.Clear();
    c.call();
    ASSERT_EQ(log_.Lines().size(), 1u) << c.line;
    EXPECT_EQ(log_.Lines()[0].level, engine::LogLevel::Info);
    EXPECT_EQ(log_.Lines()[0].text, c.line);
  }
  // Logging does not replace the operation: the gold written by the first case is there, and "k",
  // seeded above, is gone after its DeleteKey case.
  EXPECT_EQ(store_->GetInt("GoldCount", -1), 15);
  EXPECT_FALSE(store_->HasKey("k"));
}

// Records what the store held at the moment each log line arrived.
class StoreWatcher : public engine::LogSink {
 public:
  // Registers itself as a sink for its whole lifetime and unregisters in the destructor, so the
  // log is not left with a pointer to a dead object. The store is held by reference and must
  // outlive the watcher.
  StoreWatcher(const PreferenceStore& store, std::string key) : store_(store), key_(std::move(key)) {
    engine::Log::AddSink(this);
  }
  ~StoreWatcher() override { engine::Log::RemoveSink(this); }
  // Reads the store directly: going through PrefsWrapper with the switch on would log again and
  // call Write from within itself. A missing key is noted as -1.
  void Write(const engine::LogLine&) override { seen.push_back(store_.GetInt(key_, -1)); }
  std::vector<int> seen;

 private:
  const PreferenceStore& store_;
  std::string key_;
};

TEST_F(PrefsWrapperTest, TheLineIsWrittenBeforeTheStoreIsTouched) {
  StoreWatcher watcher(*store_, "GoldCount");
  PrefsWrapper::showPrefsChange = true;
  PrefsWrapper::SetInt(GOLD_COUNT_PREFS_KEY, 15);
  PrefsWrapper::SetInt(GOLD_COUNT_PREFS_KEY, 20);
  PrefsWrapper::DeleteKey(GOLD_COUNT_PREFS_KEY);
  // Each entry is the value just before its operation: no key yet, then 15 before 20 is written,
  // then 20 before the delete. Logging afterwards would give 15, 20, -1.
  EXPECT_EQ(watcher.seen, (std::vector<int>{-1, 15, 20}));
  EXPECT_FALSE(store_->HasKey("GoldCount"));
}

TEST_F(PrefsWrapperTest, WithTheSwitchOffNothingIsLogged) {
  // Checks the precondition, since a switch left on would make the empty log below fail for
  // another reason.
  ASSERT_FALSE(PrefsWrapper::showPrefsChange);
  PrefsWrapper::SetInt(GOLD_COUNT_PREFS_KEY, 15);
  PrefsWrapper::SetFloat("v", 1.5f);
  PrefsWrapper::SetString("s", "x");
  PrefsWrapper::HasKey("s");
  PrefsWrapper::GetInt(GOLD_COUNT_PREFS_KEY);
  PrefsWrapper::GetInt("absent", 1);
  PrefsWrapper::GetFloat("v");
  PrefsWrapper::GetFloat("v", 2.0f);
  PrefsWrapper::GetString("s");
  PrefsWrapper::GetString("s", "d");
  PrefsWrapper::DeleteKey("s");
  EXPECT_TRUE(log_.Lines().empty());
  EXPECT_EQ(store_->GetInt("GoldCount", -1), 15);  // the operations still ran
}

TEST_F(PrefsWrapperTest, SavedKeysSurviveARestart) {
  std::random_device seed;
  // Process id and random number keep test runs at the same time out of each other's directory.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("kc-progress-" + std::to_string(::getpid()) + "-" + std::to_string(seed()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path file = dir / "prefs.sqlite";
  // Five different nonzero values, so a lost key or a swapped pair cannot pass as correct.
  const std::pair<const char*, int> saved[] = {{GOLD_COUNT_PREFS_KEY, 240},
                                               {FORCE_MULTIPLIER_PREFS_KEY, 3},
                                               {ACCURACY_MULTIPLIER_PREFS_KEY, 1},
                                               {PARTNER_COUNT_PREFS_KEY, 2},
                                               {CURRENT_LEVEL_INDEX_PREFS_KEY, 11}};
  {
    // The inner scope destroys this store before the file is opened again, as a program exit
    // would. The active pointer is stale from there until the next SetActive, so no wrapper call
    // may come in between.
    auto run = PreferenceStore::Open(file);
    PreferenceStore::SetActive(run.get());
    for (auto [key, value] : saved) PrefsWrapper::SetInt(key, value);
  }
  auto nextRun = PreferenceStore::Open(file);
  PreferenceStore::SetActive(nextRun.get());
  for (auto [key, value] : saved) EXPECT_EQ(PrefsWrapper::GetInt(key), value) << key;
  EXPECT_TRUE(log_.Lines().empty());
  // Deactivated before it is destroyed, and destroyed before its directory is removed, so the file
  // is no longer open by then.
  PreferenceStore::SetActive(nullptr);
  nextRun.reset();
  std::filesystem::remove_all(dir);
}

}  // namespace
