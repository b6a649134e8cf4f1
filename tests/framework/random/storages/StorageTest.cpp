/*
 * Checks the two string storages that pick elements with a seeded D_Rng, one evenly and one by
 * percentage weights. A storage is filled through its public lists, then InitializeData sets the
 * seed and restarts the sequence, and only then does GetElement give picks. Failed picks return an
 * empty string and log an error instead of throwing, so those tests read the captured log. The
 * weighted cases are built around the first draw of seed 0, about 47.77.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/random/D_Rng.h"
#include "framework/random/storages/StringSeededStorage.h"
#include "framework/random/storages/StringWeightedStorage.h"
#include "tests/support/TestLog.h"

using D_Framework::Storages::StringSeededStorage;
using D_Framework::Storages::StringWeightedStorage;
using testing_support::QuietCapture;

namespace {

std::vector<std::string> Numbered(int count) {
  std::vector<std::string> elements;
  for (int i = 0; i < count; ++i) elements.push_back("e" + std::to_string(i));
  return elements;
}

/// The weighted storage's first draw for seed 0 (about 47.77469).
float FirstDrawOfSeedZero() { return D_Framework::D_Rng(0).RollRandomFloatInRange(0, 100); }

}  // namespace

TEST(StringSeededStorage, SeedZeroPicksTheKnownIndexes) {
  StringSeededStorage storage;
  storage.elements = Numbered(10);
  storage.InitializeData(0);
  std::vector<std::string> picks;
  for (int i = 0; i < 8; ++i) picks.push_back(storage.GetElement());
  // These match the unit values of seed 0 scaled by the element count and cut: 0.4777 * 10 gives
  // e4, 0.0401 * 10 gives e0 and 0.4054 * 10 gives e4.
  EXPECT_EQ(picks, (std::vector<std::string>{"e4", "e0", "e4", "e2", "e3", "e7", "e8", "e8"}));

  storage.InitializeData(0);  // every call restarts the sequence
  EXPECT_EQ(storage.GetElement(), "e4");
}

TEST(StringSeededStorage, OneElementAlwaysAndEmptyListLogs) {
  QuietCapture log;
  StringSeededStorage single;
  single.elements = {"only"};
  single.InitializeData(99);
  for (int i = 0; i < 200; ++i) ASSERT_EQ(single.GetElement(), "only");
  EXPECT_TRUE(log.Lines().empty());

  StringSeededStorage empty;
  // Initializing an empty list logs nothing that this test looks for; the error belongs to the
  // pick.
  empty.InitializeData(0);
  EXPECT_EQ(empty.GetElement(), "");
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Attempted to retrieve non-existent list element"), 1);
}

TEST(Storages, PickBeforeInitializeLogsTheAssetName) {
  QuietCapture log;
  StringSeededStorage seeded;
  seeded.SetName("PopupTexts");
  seeded.elements = {"a"};
  StringWeightedStorage weighted;
  weighted.SetName("Rare");
  weighted.elements = {"a"};
  // Both storages hold a valid element and weight, so the skipped InitializeData is the only
  // reason for the picks to fail.
  weighted.percentages = {100};

  EXPECT_EQ(seeded.GetElement(), "");
  EXPECT_EQ(weighted.GetElement(), "");
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Storage PopupTexts was not initialized "), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Storage Rare was not initialized "), 1);
}

TEST(StringWeightedStorage, DrawsFallIntoWeightBandsBoundariesToTheEarlier) {
  // The first draw of seed 0 is fixed; weights placed around it show which band takes it.
  const float draw = FirstDrawOfSeedZero();
  // Stops the test if the draw ever changes, because the cases with literal weights below rely on
  // it lying between 40 and 50.
  ASSERT_NEAR(draw, 47.77469f, 1e-4f);
  struct Case {
    std::vector<float> percentages;
    std::string expected;
  };
  // The draw is walked down the list: each weight it exceeds is subtracted, and the first weight
  // that is at least the remainder wins. For {20, 20, 60} the remainder goes 47.77, 27.77, 7.77,
  // and 7.77 fits into 60, so e2. A zero weight is passed over. The weights need not add up to
  // 100, since the draw is made from 0 to 100 regardless.
  const Case cases[] = {
      {{draw, 100 - draw}, "e0"},                 // exactly on the boundary: the earlier one
      {{std::nextafter(draw, 0.0f), 100}, "e1"},  // just below it: the later one
      {{20, draw - 20, 100}, "e1"},               // boundary of a later band, after a subtraction
      {{20, 20, 60}, "e2"},
      {{0, 50, 50}, "e1"},
  };
  for (const Case& c : cases) {
    StringWeightedStorage storage;
    storage.elements = Numbered(static_cast<int>(c.percentages.size()));
    storage.percentages = c.percentages;
    storage.InitializeData(0);
    EXPECT_EQ(storage.GetElement(), c.expected) << c.percentages[0];
  }
}

TEST(StringWeightedStorage, DrawBeyondTheWeightsLogsAndGivesNothing) {
  QuietCapture log;
  StringWeightedStorage storage;
  storage.elements = Numbered(2);
  // The weights add up to 40, so 7.77 of the draw is left after the last band and no element takes
  // it.
  storage.percentages = {20, 20};
  storage.InitializeData(0);
  EXPECT_EQ(storage.GetElement(), "");
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Unexpected element returned"), 1);
}

TEST(StringWeightedStorage, MissingWeightIsReportedNotReadPastTheList) {
  QuietCapture log;
  StringWeightedStorage storage;
  storage.SetName("Short");
  storage.elements = Numbered(3);
  // 47.77 exceeds the first weight of 10, so the search moves on to element 1, the first without a
  // weight. It ends there with one error naming that index.
  storage.percentages = {10};
  storage.InitializeData(0);
  EXPECT_EQ(storage.GetElement(), "");
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Storage Short has no percentage for element 1"), 1);
}

TEST(StringWeightedStorage, WeightsCoverEveryElementInProportion) {
  StringWeightedStorage storage;
  storage.elements = Numbered(2);
  storage.percentages = {30, 70};
  storage.InitializeData(4);
  int first = 0;
  const int draws = 10000;
  for (int i = 0; i < draws; ++i) first += storage.GetElement() == "e0";
  // About 3000 of the 10000 draws should be e0, and 300 either way are allowed. The standard
  // deviation is near 46, so the margin is wide, and the fixed seed gives the same count on each
  // run.
  EXPECT_NEAR(first, draws * 0.3, draws * 0.03);
}

TEST(Storages, TypeAndDefaultNames) {
  StringSeededStorage seeded;
  StringWeightedStorage weighted;
  EXPECT_EQ(seeded.TypeName(), "StringSeededStorage");
  EXPECT_EQ(weighted.TypeName(), "StringWeightedStorage");
  EXPECT_EQ(seeded.Name(), "New Seeded String Storage");
  EXPECT_EQ(weighted.Name(), "New Wighted String Storage");
  EXPECT_EQ(seeded.ElementCount(), 0);
}
