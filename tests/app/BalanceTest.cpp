// The balance sweep: seeded plays on several workers give the same files as on one, shards
// merge into the unsharded output, and the figures are the ones worked out by hand.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "app/balance/BalanceCommand.h"
#include "app/balance/BalanceSummary.h"
#include "app/balance/Comparison.h"
#include "app/balance/ReportPage.h"
#include "tests/support/RefusedContent.h"

namespace {

namespace fs = std::filesystem;
using app::balance::BalanceOptions;

// Reads the file's bytes unchanged. A missing or unreadable file gives an empty string and no
// error, so a caller that compares two files must also check that they hold something.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Gives each test a scratch folder of its own, with every sweep in a subfolder. The folder is
// named by process id so that test processes running at the same time keep apart.
class BalanceSweep : public testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("kc_balance_" + std::to_string(getpid()));
    // Clears what an earlier process with the same id may have left; removing a missing folder is
    // no error. The folder is not created here, so a test that writes into it directly must make
    // it first.
    fs::remove_all(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  // Options for a sweep of `runs` plays on consecutive seeds: 6 runs from seed 3 play seeds 3 to
  // 8. The values of `jobs` and `out` must have no effect on the bytes written.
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

  // Checks with EXPECT, so one differing file does not hide the others. The emptiness check
  // matters because two missing files would read as equal.
  void ExpectSameFiles(const std::string& a, const std::string& b) const {
    for (const char* file : {"runs.csv", "levels.csv", "purchases.csv", "shots.csv", "gold.csv", "seen.csv",
                             "summary.json", "report.html"}) {
      const std::string left = ReadFile(root_ / a / file);
      EXPECT_FALSE(left.empty()) << file;
      EXPECT_EQ(left, ReadFile(root_ / b / file)) << file << " differs between " << a << " and " << b;
    }
  }

  fs::path root_;
};

// The sweep with one worker is the reference. Four workers, and then two merged shards, must
// reproduce it byte for byte, which fails if the output depends on the order in which runs finish.
TEST_F(BalanceSweep, WorkersAndShardsGiveTheSameBytes) {
  ASSERT_EQ(app::balance::RunBalance(Sweep("one", 6, 3, 1)), 0);
  ASSERT_EQ(app::balance::RunBalance(Sweep("four", 6, 3, 4)), 0);
  ExpectSameFiles("one", "four");

  // Two runs from seed 3 and four from seed 5 cover seeds 3 to 8 without overlap, the same seeds
  // as the unsharded sweep.
  ASSERT_EQ(app::balance::RunBalance(Sweep("shard_a", 2, 3, 2)), 0);
  ASSERT_EQ(app::balance::RunBalance(Sweep("shard_b", 4, 5, 2)), 0);
  // Named out of order: the merge orders rows by seed itself.
  ASSERT_EQ(app::balance::MergeBalance({(root_ / "shard_b").string(), (root_ / "shard_a").string()},
                                       (root_ / "merged").string()),
            0);
  ExpectSameFiles("one", "merged");

  // The sweep played and recorded something: six runs, each winning the first level, made from
  // the first template of the level list.
  const std::string levels = ReadFile(root_ / "one" / "levels.csv");
  // The leading newline ties the match to the start of a row, so seed 3 cannot match inside
  // another number. The 1 after the template name is the win.
  for (uint32_t seed = 3; seed <= 8; ++seed)
    EXPECT_NE(levels.find("\n" + std::to_string(seed) + ",1,0,templates/level_1.json,1,"), std::string::npos)
        << "seed " << seed;
  EXPECT_NE(
      ReadFile(root_ / "one" / "summary.json").find("\"template_index\": 0, \"template\": \"templates/level_1.json\""),
      std::string::npos);
  EXPECT_NE(ReadFile(root_ / "one" / "purchases.csv").find(",force,1,"), std::string::npos);

  // What players saw agrees with what they bought: a step is seen in a level exactly when a
  // purchase before that level's win reached it.
  app::balance::SweepRecords records;
  // The three tables go through one parser into the same `records`, which the checks below read as
  // typed rows.
  for (const char* table : {"levels", "purchases", "seen"}) {
    std::istringstream rows(ReadFile(root_ / "one" / (std::string(table) + ".csv")));
    std::string line, error;
    std::getline(rows, line);  // the header
    while (std::getline(rows, line)) ASSERT_TRUE(app::balance::ParseCsvRow(table, line, records, error)) << error;
  }
  // Steps are compared as seed, level and label, the label joining stat and step as in "force 1".
  // `listed` takes every row of the seen table, `seen` only the upgrade steps marked as seen.
  std::set<std::tuple<uint32_t, int32_t, std::string>> bought, seen, listed;
  for (const app::balance::PurchaseRow& p : records.purchases)
    bought.insert({p.seed, p.level, p.stat + " " + std::to_string(p.upgradeLevel)});
  for (const app::balance::SeenRow& row : records.seen) {
    listed.insert({row.seed, row.level, row.what});
    // Leaves out labels that are no purchase: "stagger" has no space, and "trail smoke" and "trail
    // fire" start with t. A stat whose name starts with t would be dropped here as well.
    if (row.seen && row.what.find(' ') != std::string::npos && row.what.rfind("t", 0) != 0)
      seen.insert({row.seed, row.level, row.what});
  }
  int steps = 0;
  for (const auto& step : bought) {
    EXPECT_TRUE(listed.count(step)) << std::get<2>(step) << " bought but not listed, seed " << std::get<0>(step);
    steps += 1;
  }
  // The win hides the upgrade buttons, so no purchase falls after it: both sets match.
  EXPECT_EQ(seen, bought);
  // Guards against two empty sets comparing equal. More than 6 distinct steps over six runs means
  // that some run bought at least two.
  EXPECT_GT(steps, 6);
  // Each of these labels has a row for level 1 in every run, seen or not, so a share of runs can
  // count the runs without it.
  for (uint32_t seed = 3; seed <= 8; ++seed)
    for (const char* what : {"force 1", "accuracy 1", "partner 1", "trail smoke", "trail fire", "stagger"})
      EXPECT_TRUE(listed.count({seed, 1, what})) << what << " not listed for seed " << seed;
}

// Both players on the same seeds: the idle sweep is the one `--player idle` writes, and the
// automatic player's page shows it after its own.
TEST_F(BalanceSweep, BothPlayersShareOnePage) {
  // The three sweeps share length and seeds 1 to 3, so they differ only in the player and in
  // whether the idle sweep is added. The added sweep lands in an `idle` subfolder of the output.
  BalanceOptions both = Sweep("both", 3, 1, 3);
  both.alsoIdle = true;
  ASSERT_EQ(app::balance::RunBalance(both), 0);
  BalanceOptions idle = Sweep("idle", 3, 1, 3);
  idle.play.player = app::PlayerKind::Idle;
  ASSERT_EQ(app::balance::RunBalance(idle), 0);
  ASSERT_EQ(app::balance::RunBalance(Sweep("auto", 3, 1, 3)), 0);
  ExpectSameFiles("both/idle", "idle");
  // Adding the idle sweep must leave the automatic player's own rows as they are without it.
  EXPECT_EQ(ReadFile(root_ / "both" / "levels.csv"), ReadFile(root_ / "auto" / "levels.csv"));
  const std::string page = ReadFile(root_ / "both" / "report.html");
  EXPECT_NE(page.find("<h2 id=\"idle\">The idle player, on the same seeds</h2>"), std::string::npos);
  EXPECT_NE(page.find("<svg id=\"idle-time-to-win\""), std::string::npos);
  EXPECT_EQ(ReadFile(root_ / "auto" / "report.html").find("id=\"idle\""), std::string::npos);
}

TEST_F(BalanceSweep, BadOutputsAndShardsAreRefusedBeforeAnythingRuns) {
  fs::create_directories(root_);
  // A plain file stands where the output path needs a folder, so file/out cannot be created. The
  // temporary stream closes at the end of the statement, before the sweep starts.
  std::ofstream(root_ / "file") << "not a folder";
  testing::internal::CaptureStderr();
  EXPECT_EQ(app::balance::RunBalance(Sweep("file/out", 2, 1, 1)), 2);
  const std::string refused = testing::internal::GetCapturedStderr();
  EXPECT_NE(refused.find("cannot make the output folder"), std::string::npos) << refused;
  EXPECT_EQ(refused.find("balance: run"), std::string::npos) << "no run should have started: " << refused;

  // The merges below need a real shard to start from; one run on seed 1 is the smallest.
  ASSERT_EQ(app::balance::RunBalance(Sweep("shard", 1, 1, 1)), 0);
  // The same seed in two shards is a sweep merged with itself.
  testing::internal::CaptureStderr();
  const std::string shard = (root_ / "shard").string();
  EXPECT_EQ(app::balance::MergeBalance({shard, shard}, (root_ / "merged").string()), 2);
  const std::string twice = testing::internal::GetCapturedStderr();
  EXPECT_NE(twice.find("seed 1 appears in more than one shard"), std::string::npos) << twice;

  // Adds a row of 3 fields to a table that was well formed until now. The refusal must name the
  // file, the line and both field counts.
  std::ofstream(root_ / "shard" / "levels.csv", std::ios::app) << "1,2,x\n";
  testing::internal::CaptureStderr();
  EXPECT_EQ(app::balance::MergeBalance({(root_ / "shard").string()}, (root_ / "merged").string()), 2);
  const std::string merge = testing::internal::GetCapturedStderr();
  EXPECT_NE(merge.find("levels.csv\" line "), std::string::npos) << merge;
  EXPECT_NE(merge.find("expected 15 fields, found 3"), std::string::npos) << merge;
}

// A percentile p sits at position p * (n - 1) of the sorted values. For 1 to 10, p10 is at 0.9,
// between 1 and 2, which gives 1.9; for 10, 20 and 30, q1 is at 0.5, which gives 15. The second
// case is passed unsorted on purpose, and a single value fills every figure.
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
  // An empty sample is accepted and shows by its count of 0.
  EXPECT_EQ(app::balance::SpreadOf({}).count, 0);
}

// One level played by two runs, which seed 1 wins and seed 2 does not. Figures per run divide by
// both runs, as in (5 + 3) / 2 = 4 goals, while the time to win is the winner's 40 alone.
TEST(BalanceSummary, FiguresPerLevelFromRows) {
  app::balance::SweepRecords records;
  records.runs = {{1, 100, 1}, {2, 100, 0}};
  app::balance::LevelRow won;
  won.seed = 1, won.level = 1, won.won = true, won.timeToWin = 40, won.goals = 5, won.force = 2;
  app::balance::LevelRow lost;
  lost.seed = 2, lost.level = 1, lost.goals = 3;
  records.levels = {won, lost};
  // Each row is seed, level, accuracy level, goals, misses and saves. At accuracy 1 there are 3
  // goals and 2 misses, a rate of 3 / 5 = 0.6.
  records.shots = {{1, 1, 0, 2, 6, 0}, {1, 1, 1, 3, 2, 0}, {2, 1, 0, 3, 7, 2}};
  records.purchases = {{1, 1, 10, "force", 1, 10}, {1, 1, 20, "force", 2, 20}, {2, 1, 30, "accuracy", 1, 10}};
  // `records.levels` holds copies by now, so further fields are set there and not on `won` and
  // `lost`. Spending is taken from these rows: 30 over two runs is 15, whereas the purchase prices
  // would add up to 40.
  records.levels[0].goldEarned = 30, records.levels[0].goldSpent = 30, records.levels[1].goldEarned = 20;
  records.levels[0].templateIndex = records.levels[1].templateIndex = 2;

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
  EXPECT_EQ(level.templateIndex, 2);
  EXPECT_DOUBLE_EQ(level.goldEarnedPerRun, 25);
  EXPECT_DOUBLE_EQ(level.goldSpentPerRun, 15);
  // Each step bought, with when, stat by stat.
  ASSERT_EQ(level.purchaseSteps.size(), 3u);
  // Steps are ordered by stat name and then by step, so accuracy 1 comes first and force 2 last.
  EXPECT_EQ(level.purchaseSteps[0].stat, "accuracy");
  EXPECT_DOUBLE_EQ(level.purchaseSteps[0].time.median, 30);
  EXPECT_EQ(level.purchaseSteps[2].stat, "force");
  EXPECT_EQ(level.purchaseSteps[2].upgradeLevel, 2);
  EXPECT_EQ(level.purchaseSteps[2].time.count, 1);
  EXPECT_DOUBLE_EQ(level.purchaseSteps[2].time.median, 20);
}

// The page of a sweep with more levels than the chart has fixed colours, one of them won in some
// runs only and one in none: every level has its line, its template and its share of wins.
TEST(BalanceReport, EveryLevelIsDrawnNamedAndItsWinsCounted) {
  // Seed 1 plays levels 1 to 9, seed 2 only levels 1 and 2. Level 1 is won by both, level 2 by
  // seed 1 alone, levels 3 to 8 by the one run that reached them, and level 9 by none.
  constexpr int kLevels = 9;
  app::balance::SweepRecords records;
  records.runs = {{1, 900, kLevels - 1}, {2, 900, 1}};
  for (uint32_t seed : {1u, 2u}) {
    for (int32_t level = 1; level <= kLevels; ++level) {
      if (seed == 2 && level > 2) break;
      app::balance::LevelRow row;
      // Four templates repeat, so level 9 has index 8 % 4 = 0 and shows level_1.json. The time is
      // filled in even where the level is not won, so the page has to go by `won`.
      row.seed = seed, row.level = level, row.templateIndex = (level - 1) % 4, row.timeToWin = 30.0 + level;
      row.templateFile = "templates/level_" + std::to_string(row.templateIndex + 1) + ".json";
      row.won = level < kLevels && !(seed == 2 && level >= 2);
      records.levels.push_back(row);
      records.shots.push_back({seed, level, 0, 1, 3, 0});
      records.shots.push_back({seed, level, 1, 2, 2, 0});
    }
  }
  records.purchases = {{1, 1, 10, "force", 1, 8}};
  records.seen = {
      {1, 1, "force 1", true}, {2, 1, "force 1", false}, {1, 1, "trail fire", false}, {2, 1, "trail fire", false}};
  const std::string page = app::balance::ReportPage(app::balance::Summarise(records));
  // Counts occurrences in the page. The text searched for full boxes ends with the closing quote,
  // so it does not match the partial ones.
  auto count = [&page](const std::string& text) {
    int n = 0;
    for (size_t at = page.find(text); at != std::string::npos; at = page.find(text, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("<polyline class=\"series\""), kLevels + 1);  // a goal-rate line per level, and the gold line
  EXPECT_EQ(count("class=\"box partial\""), 1);                 // level 2: won in 1 of 2
  // Seven full boxes: level 1 and levels 3 to 8. Level 2 has the partial one, and level 9 has
  // none.
  EXPECT_EQ(count("class=\"box\""), kLevels - 2);
  EXPECT_NE(page.find("level 2 · level_2.json: median 32.0 s, won in 1 of 2 runs"), std::string::npos);
  EXPECT_NE(page.find(">0 of 1</text>"), std::string::npos);       // level 9, never won
  EXPECT_NE(page.find(">9 · level_1</text>"), std::string::npos);  // its legend entry
  EXPECT_NE(page.find("<td class=\"left\">level 9 · level_1.json</td>"), std::string::npos);
  // Accuracy levels as the HUD numbers them: 0 and 1 in the rows are Level 1 and Level 2.
  EXPECT_NE(page.find("level 1 · level_1.json, Accuracy Level 2: 4 of 8"), std::string::npos);
  // Purchases shift by one in the same way: the stored force step 1 reads as Level 2.
  EXPECT_NE(page.find("Force Level 2 in level 1 · level_1.json: median 10.0 s, bought in 1 of 2 runs"),
            std::string::npos);
  EXPECT_NE(page.find("<svg id=\"gold-per-level\""), std::string::npos);
  // What players saw: the first Force step bought in one run of two, the fire trail in none.
  EXPECT_NE(page.find("title=\"Force L2 in level 1 · level_1.json: 1 of 2 runs\">50%</td>"), std::string::npos);
  EXPECT_NE(page.find("<td class=\"never\""), std::string::npos);
  EXPECT_NE(page.find("title=\"trail fire in level 1 · level_1.json: 0 of 2 runs\">0%</td>"), std::string::npos);
}

}  // namespace

namespace {

// The medians are (50 + 52) / 2 = 51 and (37 + 41) / 2 = 39. The difference is after minus before,
// so -12 means faster. Both calls pass seed 7, so their bounds must be exactly equal, not merely
// close.
TEST(BalanceCompare, TheBootstrapIntervalIsFixedBySeedAndHoldsTheDifference) {
  const std::vector<double> before = {40, 42, 45, 47, 50, 52, 55, 61, 63, 70};
  const std::vector<double> after = {30, 31, 33, 36, 37, 41, 44, 45, 48, 52};
  double difference = 0, again = 0;
  const app::balance::Interval interval = app::balance::BootstrapMedianDifference(before, after, difference, 7);
  const app::balance::Interval same = app::balance::BootstrapMedianDifference(before, after, again, 7);
  ASSERT_TRUE(interval.valid);
  EXPECT_DOUBLE_EQ(difference, 39 - 51);
  EXPECT_EQ(interval.low, same.low);
  EXPECT_EQ(interval.high, same.high);
  EXPECT_LT(interval.low, difference);
  EXPECT_GT(interval.high, difference);
  EXPECT_LT(interval.high, 0);  // every draw of the later sample is the faster
  // With one sample empty there is nothing to draw from, which shows as an interval that is not
  // valid.
  const app::balance::Interval none = app::balance::BootstrapMedianDifference({}, after, difference);
  EXPECT_FALSE(none.valid);
  // Commas split only outside brackets, braces and quotes, so four values come out, the quoted one
  // with its quotes.
  EXPECT_EQ(app::balance::SplitValues("1,[2, 3],\"a,b\",{\"k\": [4,5]}"),
            (std::vector<std::string>{"1", "[2, 3]", "\"a,b\"", "{\"k\": [4,5]}"}));
}

// Holds two content folders that differ in one value: `a` is the shipped content, and in `b` the
// first force step costs 3 instead of 5.
class BalanceCompareSweep : public testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("kc_compare_" + std::to_string(getpid()));
    fs::remove_all(root_);
    testing_support::WriteShippedWith(root_ / "a", {});
    testing_support::WriteShippedWith(root_ / "b", {{"assets/upgrades/level1_force.json", R"({"data": 0, "price": 5})",
                                                     R"({"data": 0, "price": 3})"}});
  }
  void TearDown() override { fs::remove_all(root_); }
  // The content folder is left unset: CompareBalance takes its two as arguments, and the test that
  // varies a value sets it itself.
  app::balance::BalanceOptions Options(const std::string& out) const {
    app::balance::BalanceOptions options;
    options.play.seconds = 120;
    options.runs = 3;
    options.jobs = 3;
    options.outDir = (root_ / out).string();
    return options;
  }
  fs::path root_;
};

TEST_F(BalanceCompareSweep, TwoContentsOnTheSameSeedsSideBySideWithWhatDiffers) {
  ASSERT_EQ(app::balance::CompareBalance(Options("one"), (root_ / "a").string(), (root_ / "b").string()), 0);
  const std::string json = ReadFile(root_ / "one" / "compare.json");
  EXPECT_NE(json.find("{\"file\": \"assets/upgrades/level1_force.json\", \"pointer\": \"/elements/0/price\", "
                      "\"a\": \"5\", \"b\": \"3\"}"),
            std::string::npos)
      << json;
  EXPECT_EQ(json.find("\"pointer\"", json.find("\"pointer\"") + 1), std::string::npos) << "one difference only";
  EXPECT_NE(json.find("\"level\": 1, \"a\": {\"played\": 3, \"won\": 3"), std::string::npos) << json;
  EXPECT_NE(json.find("\"interval_95\": ["), std::string::npos) << json;
  // The same again, and from the two outputs it played: the same figures.
  ASSERT_EQ(app::balance::CompareBalance(Options("two"), (root_ / "a").string(), (root_ / "b").string()), 0);
  EXPECT_EQ(ReadFile(root_ / "two" / "compare.html"), ReadFile(root_ / "one" / "compare.html"));
  // The first comparison left its two sweeps in the folders A and B, which are accepted here in
  // place of content folders.
  ASSERT_EQ(
      app::balance::CompareBalance(Options("outputs"), (root_ / "one" / "A").string(), (root_ / "one" / "B").string()),
      0);
  // The comparison starts at the levels, because the content differences are not known when two
  // balance outputs are given.
  const std::string fromOutputs = ReadFile(root_ / "outputs" / "compare.json");
  EXPECT_EQ(fromOutputs.substr(fromOutputs.find("\"levels\"")).substr(0, 400),
            json.substr(json.find("\"levels\"")).substr(0, 400));
  EXPECT_NE(ReadFile(root_ / "outputs" / "compare.html").find("Not known: A and B were given as balance output"),
            std::string::npos);
  // A folder inside the content is neither content nor a balance output, and gives exit code 2.
  EXPECT_EQ(app::balance::CompareBalance(Options("bad"), (root_ / "a" / "assets").string(), (root_ / "b").string()), 2);
}

// The argument names a file, a pointer to a value in it and the values to try. Sweeps go to
// folders numbered from 1 in the order of the values: value-1 plays a price of 3, value-2 a price
// of 5.
TEST_F(BalanceCompareSweep, AVariedValueIsPlayedOncePerValueOnTheSameSeeds) {
  app::balance::BalanceOptions options = Options("vary");
  options.play.contentDir = (root_ / "a").string();
  const std::string target = "assets/upgrades/level1_force.json#/elements/0/price";
  ASSERT_EQ(app::balance::VaryBalance(options, target + "=3,5"), 0);
  // The value 5 is the authored one: its sweep is the plain sweep's, byte for byte.
  options.outDir = (root_ / "plain").string();
  ASSERT_EQ(app::balance::RunBalance(options), 0);
  EXPECT_EQ(ReadFile(root_ / "vary" / "value-2" / "levels.csv"), ReadFile(root_ / "plain" / "levels.csv"));
  // The cheaper step must change the purchases, which shows that the varied value reached the
  // play.
  EXPECT_NE(ReadFile(root_ / "vary" / "value-1" / "purchases.csv"), ReadFile(root_ / "plain" / "purchases.csv"));
  const std::string page = ReadFile(root_ / "vary" / "vary.html");
  EXPECT_NE(page.find("<svg id=\"vary-time-to-win\""), std::string::npos);
  EXPECT_NE(page.find("level 1 at 3: "), std::string::npos);
  // Each gives exit code 2: a single value, which leaves nothing to compare it with, a bare word
  // as a price, and a target in assets/none.
  for (const std::string& bad : {target + "=3", target + "=3,cheap", std::string("assets/none#/x=1,2")})
    EXPECT_EQ(app::balance::VaryBalance(options, bad), 2) << bad;
}

}  // namespace
