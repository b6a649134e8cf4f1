// The game's playability checks on the shipped content and on copies of it with one mistake
// each: what a designer gets from `validate` (file, JSON location, what is wrong).

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "app/GameRun.h"
#include "platform/content/ContentValidation.h"
#include "platform/core/Format.h"
#include "tests/support/RefusedContent.h"
#include "tests/support/ShippedContentFixture.h"
#include "tests/support/TestLog.h"

namespace {

/// "file pointer: message" of each problem, without line and column.
std::vector<std::string> Places(const engine::ContentErrors& problems) {
  // Leaving out line and column keeps the expected texts independent of how the files are
  // formatted; the tests check separately that a line is given.
  std::vector<std::string> places;
  for (const engine::ContentError& problem : problems)
    places.push_back(problem.file + " " + problem.pointer + ": " + problem.message);
  return places;
}

class PlayableContentTest : public ::testing::Test {
 protected:
  PlayableContentTest() { app::RegisterContentTypes(types); }
  engine::ValidationReport Validate(const std::vector<testing_support::ContentEdit>& edits) {
    return engine::ValidateContent(types, *testing_support::ShippedSourceWith(edits), app::kMainScenePath);
  }
  testing_support::QuietCapture log;
  engine::TypeRegistry types;
};

/// Whether `warning` is one of the reach check's: a step that a level's gold cannot buy.
bool IsReachWarning(const engine::ContentError& warning) {
  return warning.message.find(" pays at most ") != std::string::npos;
}

// The shipped tables are tuned to what each level pays: every authored step can be bought there.
TEST_F(PlayableContentTest, TheShippedContentPlaysWithoutErrorOrWarning) {
  engine::ValidationReport report = Validate({});
  EXPECT_TRUE(report.Ok()) << report.Text();
  EXPECT_TRUE(report.warnings.empty()) << report.WarningText();
}

TEST_F(PlayableContentTest, AStepTheLevelsGoldCannotBuyIsAWarningNamingItsCostAndThePay) {
  // Level 1 asking for 6 goals pays for 5 of them: 50 gold, short of its top Force and Accuracy rows.
  const testing_support::ContentEdit fewerGoals{"templates/level_1.json", R"("scoreRequirement": 18)",
                                                R"("scoreRequirement": 6)"};
  const std::string level1 =
      "level template 0 (templates/level_1.json) pays at most 50 gold before its win (5 goals "
      "before the winning one at 10 gold)";
  struct Case {
    const char* what;
    std::vector<testing_support::ContentEdit> edits;
    std::vector<std::string> present, absent;
  };
  const std::vector<Case> cases = {
      {"level 1 asks for 6 goals",
       {fewerGoals},
       {"assets/upgrades/level1_force.json /elements/4/price: force level 5 costs 80 gold from level 0, but " + level1,
        "assets/upgrades/level1_accuracy.json /elements/2/price: accuracy level 3 costs 53 gold from level 0, but " +
            level1,
        "templates/kicking/ball.json /components/5/fireTrailLevelRequirement: the fire trail needs Force level 5, "
        "which costs 80 gold from level 0 in assets/upgrades/level1_force.json, but " +
            level1},
       // Partner level 2 (30 gold), the smoke trail (25) and opponents falling from Force level 2 are paid for.
       {"level1_partner.json", "smokeTrailLevelRequirement", "knocking a defender over", "knocking the goalkeeper down",
        "templates/level_3.json"}},
      {"defenders fall over from Force level 5 only",
       {fewerGoals,
        {"templates/opponents/defender.json", R"("ragdollEnableContactLevel": 2)",
         R"("ragdollEnableContactLevel": 5)"}},
       {"templates/opponents/defender.json /components/2/ragdollEnableContactLevel: knocking a defender over needs "
        "Force level 5, which costs 80 gold from level 0 in assets/upgrades/level1_force.json, but " +
        level1},
       // Level 3 pays 372 gold for its Force table's 102.
       {"templates/level_3.json"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::ValidationReport report = Validate(c.edits);
    EXPECT_TRUE(report.Ok()) << report.Text();
    const std::vector<std::string> places = Places(report.warnings);
    std::string all;
    for (const std::string& place : places) all += place + "\n";
    for (const std::string& text : c.present)
      EXPECT_NE(std::find(places.begin(), places.end(), text), places.end()) << text << "\nnot in:\n" << all;
    for (const std::string& text : c.absent) EXPECT_EQ(all.find(text), std::string::npos) << text << " in:\n" << all;
  }
}

TEST_F(PlayableContentTest, ATrailNoForceTableReachesIsAWarningForEachLevelNotARefusal) {
  engine::ValidationReport report = Validate(
      {{"templates/kicking/ball.json", R"("fireTrailLevelRequirement": 5)", R"("fireTrailLevelRequirement": 6)"}});
  EXPECT_TRUE(report.Ok()) << report.Text();
  const std::string start =
      "templates/kicking/ball.json /components/5/fireTrailLevelRequirement: the fire trail (Force level 6) never shows "
      "on ";
  engine::ContentErrors trailWarnings;  // the reach check's own warnings are checked above
  for (const engine::ContentError& warning : report.warnings)
    if (!IsReachWarning(warning)) trailWarnings.push_back(warning);
  const std::vector<std::string> places = Places(trailWarnings);
  ASSERT_EQ(places.size(), 8u) << report.WarningText();  // one per level template
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(places[static_cast<size_t>(i)],
              start + engine::Format("level template {0} (templates/level_{1}.json): its force table "
                                     "assets/upgrades/level{1}_force.json goes up to level 5",
                                     i, i + 1));
  for (const engine::ContentError& warning : report.warnings) EXPECT_GT(warning.line, 0);
}

TEST_F(PlayableContentTest, AGoalkeeperNeedsBothBoundsOnItsLineOfWalk) {
  const std::string keeper = "templates/opponents/goalkeeper.json";
  engine::ValidationReport unset = Validate({{keeper, R"("rightBound": {
      "object": "Keeper/RightBound"
     },)",
                                              ""}});
  ASSERT_FALSE(unset.Ok());
  EXPECT_NE(unset.Text().find("rightBound: is not set: the goalkeeper would stand still"), std::string::npos)
      << unset.Text();

  // A bound 1.5 units in front of the line is never reached: a warning, the content still plays.
  engine::ValidationReport offLine =
      Validate({{keeper, "     2.2,\n     0,\n     0\n", "     2.2,\n     0,\n     1.5\n"}});
  EXPECT_TRUE(offLine.Ok()) << offLine.Text();
  EXPECT_NE(offLine.WarningText().find("rightBound: lies 1.5 units from the goalkeeper's line of walk"),
            std::string::npos)
      << offLine.WarningText();
}

// The least drop time follows the level's geometry: a delay just past it plays, and the same
// delay is refused once the drop point is higher.
TEST_F(PlayableContentTest, TheBallReturnDelayMustOutlastTheDropFromTheLevelsOwnDropPoint) {
  const std::string level = "templates/level_1.json";
  const testing_support::ContentEdit shortDelay{level, R"("ballDisableDelay": 8)", R"("ballDisableDelay": 0.7)"};
  engine::ValidationReport justLonger = Validate({shortDelay});
  EXPECT_TRUE(justLonger.Ok()) << justLonger.Text();

  engine::ValidationReport higher =
      Validate({shortDelay,
                {level, R"("BallPosition", "transform": {"position": [-3.75, 3.0, -5.45]})",
                 R"("BallPosition", "transform": {"position": [-3.75, 8.0, -5.45]})"}});
  ASSERT_EQ(Places(higher.errors),
            (std::vector<std::string>{
                "templates/level_1.json /components/1/ballDisableDelay: 0.7 seconds gives each ball back to its pool "
                "before it can be kicked: dropped at ballPosition, it falls at least 1.21 seconds before it reaches "
                "the decision volume of \"Level/Kickers/Kicker 0\", and is kicked and flies after that; expected "
                "more than 1.21"}));

  // Nothing under the drop point: no drop to measure, but a ball still needs a moment in play.
  engine::ValidationReport nothingUnder =
      Validate({{level, R"("ballDisableDelay": 8)", R"("ballDisableDelay": 0)"},
                {level, R"("BallPosition", "transform": {"position": [-3.75, 3.0, -5.45]})",
                 R"("BallPosition", "transform": {"position": [-30, 3.0, -5.45]})"}});
  EXPECT_EQ(Places(nothingUnder.errors),
            (std::vector<std::string>{"templates/level_1.json /components/1/ballDisableDelay: 0 seconds gives each "
                                      "ball back to its pool before it can be kicked: expected more than 0"}));
}

// Every mistake of the shared table, validated in memory: each error at its place, one with a
// JSON pointer also with its line (a file that cannot be read has neither).
TEST_F(PlayableContentTest, EachMistakeIsRefusedWithItsFileLocationAndWhatIsWrong) {
  for (const testing_support::RefusedCase& c : testing_support::RefusedContentCases()) {
    SCOPED_TRACE(c.what);
    engine::ValidationReport report = Validate(c.edits);
    ASSERT_FALSE(report.Ok()) << "accepted";
    const std::vector<std::string> places = Places(report.errors);
    ASSERT_EQ(places.size(), c.errors.size()) << report.Text();
    for (size_t i = 0; i < places.size(); ++i) {
      EXPECT_EQ(places[i].rfind(c.errors[i], 0), 0u) << places[i];
      if (testing_support::ParseExpected(c.errors[i]).pointer.empty())
        EXPECT_EQ(report.errors[i].line, 0) << places[i];
      else
        EXPECT_GT(report.errors[i].line, 0) << places[i];
    }
  }
}

}  // namespace
