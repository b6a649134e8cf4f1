// The balance sweep: seeded plays on several workers give the same files as on one, shards
// merge into the unsharded output, and the figures are the ones worked out by hand.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/balance/BalanceCommand.h"
#include "app/balance/BalanceSummary.h"

namespace {

namespace fs = std::filesystem;
using app::balance::BalanceOptions;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class BalanceSweep : public testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("kc_balance_" + std::to_string(getpid()));
    fs::remove_all(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  BalanceOptions Sweep(const std::string& out, int runs, uint32_t seedFrom, int jobs) const {
    BalanceOptions options;
    options.play.contentDir = KC_SOURCE_DIR "/content";
    options.play.seconds = 150;
    options.runs = runs;
    options.seedFrom = seedFrom;
    options.jobs = jobs;
    options.outDir = (root_ / out).string();
    return options;
  }

  void ExpectSameFiles(const std::string& a, const std::string& b) const {
    for (const char* file :
         {"runs.csv", "levels.csv", "purchases.csv", "shots.csv", "gold.csv", "summary.json", "report.html"}) {
      const std::string left = ReadFile(root_ / a / file);
      EXPECT_FALSE(left.empty()) << file;
      EXPECT_EQ(left, ReadFile(root_ / b / file)) << file << " differs between " << a << " and " << b;
    }
  }

  fs::path root_;
};

TEST_F(BalanceSweep, WorkersAndShardsGiveTheSameBytes) {
  ASSERT_EQ(app::balance::RunBalance(Sweep("one", 6, 3, 1)), 0);
  ASSERT_EQ(app::balance::RunBalance(Sweep("four", 6, 3, 4)), 0);
  ExpectSameFiles("one", "four");

  ASSERT_EQ(app::balance::RunBalance(Sweep("shard_a", 2, 3, 2)), 0);
  ASSERT_EQ(app::balance::RunBalance(Sweep("shard_b", 4, 5, 2)), 0);
  // Named out of order: the merge orders rows by seed itself.
  ASSERT_EQ(app::balance::MergeBalance({(root_ / "shard_b").string(), (root_ / "shard_a").string()},
                                       (root_ / "merged").string()),
            0);
  ExpectSameFiles("one", "merged");

  // The sweep played and recorded something: six runs, each winning the first level.
  const std::string levels = ReadFile(root_ / "one" / "levels.csv");
  for (uint32_t seed = 3; seed <= 8; ++seed)
    EXPECT_NE(levels.find("\n" + std::to_string(seed) + ",1,0,1,"), std::string::npos) << "seed " << seed;
  EXPECT_NE(ReadFile(root_ / "one" / "purchases.csv").find(",force,1,"), std::string::npos);
}

TEST_F(BalanceSweep, BadOutputsAndShardsAreRefusedBeforeAnythingRuns) {
  fs::create_directories(root_);
  std::ofstream(root_ / "file") << "not a folder";
  testing::internal::CaptureStderr();
  EXPECT_EQ(app::balance::RunBalance(Sweep("file/out", 2, 1, 1)), 2);
  const std::string refused = testing::internal::GetCapturedStderr();
  EXPECT_NE(refused.find("cannot make the output folder"), std::string::npos) << refused;
  EXPECT_EQ(refused.find("balance: run"), std::string::npos) << "no run should have started: " << refused;

  ASSERT_EQ(app::balance::RunBalance(Sweep("shard", 1, 1, 1)), 0);
  // The same seed in two shards is a sweep merged with itself.
  testing::internal::CaptureStderr();
  const std::string shard = (root_ / "shard").string();
  EXPECT_EQ(app::balance::MergeBalance({shard, shard}, (root_ / "merged").string()), 2);
  const std::string twice = testing::internal::GetCapturedStderr();
  EXPECT_NE(twice.find("seed 1 appears in more than one shard"), std::string::npos) << twice;

  std::ofstream(root_ / "shard" / "levels.csv", std::ios::app) << "1,2,x\n";
  testing::internal::CaptureStderr();
  EXPECT_EQ(app::balance::MergeBalance({(root_ / "shard").string()}, (root_ / "merged").string()), 2);
  const std::string merge = testing::internal::GetCapturedStderr();
  EXPECT_NE(merge.find("levels.csv\" line "), std::string::npos) << merge;
  EXPECT_NE(merge.find("expected 14 fields, found 3"), std::string::npos) << merge;
}

TEST(BalanceSummary, SpreadsInterpolateBetweenRanks) {
  struct Case {
    std::vector<double> values;
    double p10, q1, median, q3, p90;
  };
  const Case cases[] = {
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 1.9, 3.25, 5.5, 7.75, 9.1},
      {{30, 10, 20}, 12, 15, 20, 25, 28},
      {{7}, 7, 7, 7, 7, 7},
  };
  for (const Case& c : cases) {
    const app::balance::Spread s = app::balance::SpreadOf(c.values);
    EXPECT_DOUBLE_EQ(s.p10, c.p10);
    EXPECT_DOUBLE_EQ(s.q1, c.q1);
    EXPECT_DOUBLE_EQ(s.median, c.median);
    EXPECT_DOUBLE_EQ(s.q3, c.q3);
    EXPECT_DOUBLE_EQ(s.p90, c.p90);
    EXPECT_EQ(s.count, static_cast<int32_t>(c.values.size()));
  }
  EXPECT_EQ(app::balance::SpreadOf({}).count, 0);
}

TEST(BalanceSummary, FiguresPerLevelFromRows) {
  app::balance::SweepRecords records;
  records.runs = {{1, 100, 1}, {2, 100, 0}};
  app::balance::LevelRow won;
  won.seed = 1, won.level = 1, won.won = true, won.timeToWin = 40, won.goals = 5, won.force = 2;
  app::balance::LevelRow lost;
  lost.seed = 2, lost.level = 1, lost.goals = 3;
  records.levels = {won, lost};
  records.shots = {{1, 1, 0, 2, 6, 0}, {1, 1, 1, 3, 2, 0}, {2, 1, 0, 3, 7, 2}};
  records.purchases = {{1, 1, 10, "force", 1, 10}, {1, 1, 20, "force", 2, 20}, {2, 1, 30, "accuracy", 1, 10}};

  const app::balance::SweepSummary summary = app::balance::Summarise(records);
  ASSERT_EQ(summary.levels.size(), 1u);
  const app::balance::LevelFigures& level = summary.levels[0];
  EXPECT_EQ(level.played, 2);
  EXPECT_EQ(level.won, 1);
  EXPECT_DOUBLE_EQ(level.timeToWin.median, 40);
  EXPECT_DOUBLE_EQ(level.goalsPerRun, 4);
  EXPECT_EQ(level.goalRateByAccuracy.at(0).goals, 5);   // 2 + 3
  EXPECT_EQ(level.goalRateByAccuracy.at(0).shots, 20);  // 8 + 12, the save counts as a shot
  EXPECT_DOUBLE_EQ(level.goalRateByAccuracy.at(1).Rate(), 0.6);
  EXPECT_DOUBLE_EQ(level.purchasesPerRun.at("force"), 1);
  EXPECT_DOUBLE_EQ(level.purchasesPerRun.at("accuracy"), 0.5);
  EXPECT_DOUBLE_EQ(level.force.median, 2);
}

}  // namespace
