// The game's playability checks on the shipped content and on copies of it with one mistake
// each: what a designer gets from `validate` (file, JSON location, what is wrong).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameRun.h"
#include "platform/content/ContentValidation.h"
#include "platform/core/Format.h"
#include "tests/support/ShippedContentFixture.h"
#include "tests/support/TestLog.h"

namespace {

/// One change to a shipped file: `from` (which must be there) replaced by `to`; an empty
/// `from` adds the file with the text `to`.
struct Edit {
  std::string path;
  std::string from;
  std::string to;
};

/// The shipped content with `edits` applied, in memory.
std::shared_ptr<engine::MemorySource> ShippedWith(const std::vector<Edit>& edits) {
  auto source = std::make_shared<engine::MemorySource>();
  const std::filesystem::path root = testing_support::ShippedContentDir();
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (entry.path().extension() != ".json") continue;
    std::ostringstream text;
    text << std::ifstream(entry.path()).rdbuf();
    files[entry.path().lexically_relative(root).generic_string()] = text.str();
  }
  for (const Edit& edit : edits) {
    std::string& text = files[edit.path];
    if (edit.from.empty()) {
      text = edit.to;
      continue;
    }
    const size_t at = text.find(edit.from);
    EXPECT_NE(at, std::string::npos) << edit.path << " has no " << edit.from;
    if (at != std::string::npos) text.replace(at, edit.from.size(), edit.to);
  }
  for (auto& [path, text] : files) source->Add(path, text);
  return source;
}

/// "file pointer: message" of each problem, without line and column.
std::vector<std::string> Places(const engine::ContentErrors& problems) {
  std::vector<std::string> places;
  for (const engine::ContentError& problem : problems)
    places.push_back(problem.file + " " + problem.pointer + ": " + problem.message);
  return places;
}

class PlayableContentTest : public ::testing::Test {
 protected:
  PlayableContentTest() { app::RegisterContentTypes(types); }
  engine::ValidationReport Validate(const std::vector<Edit>& edits) {
    return engine::ValidateContent(types, *ShippedWith(edits));
  }
  testing_support::QuietCapture log;
  engine::TypeRegistry types;
};

const std::string kLastListed = R"({"template": "templates/level_4.json"}])";
const std::string kStats = "scenes/main.json /objects/1/components/0/";

TEST_F(PlayableContentTest, TheShippedContentPlaysWithoutErrorOrWarning) {
  engine::ValidationReport report = Validate({});
  EXPECT_TRUE(report.Ok()) << report.Text();
  EXPECT_TRUE(report.warnings.empty()) << report.WarningText();
}

TEST_F(PlayableContentTest, ATrailNoForceTableReachesIsAWarningForEachLevelNotARefusal) {
  engine::ValidationReport report = Validate(
      {{"templates/kicking/ball.json", R"("fireTrailLevelRequirement": 5)", R"("fireTrailLevelRequirement": 6)"}});
  EXPECT_TRUE(report.Ok()) << report.Text();
  const std::string start =
      "templates/kicking/ball.json /components/5/fireTrailLevelRequirement: the fire trail (Force level 6) never shows "
      "on ";
  const std::vector<std::string> places = Places(report.warnings);
  ASSERT_EQ(places.size(), 4u) << report.WarningText();  // one per level template
  for (int i = 0; i < 4; ++i)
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

struct Case {
  const char* what;
  std::vector<Edit> edits;
  /// Each expected problem: "file pointer: start of the message".
  std::vector<std::string> errors;
};

TEST_F(PlayableContentTest, EachMistakeIsRefusedWithItsFileLocationAndWhatIsWrong) {
  const std::vector<Case> cases = {
      {"a third level listed without its tables",
       {{"templates/level_5.json", "", R"({"name": "Level", "components": [{"type": "Level"},
           {"type": "LevelKickController", "ballTarget": {"object": "Level"}, "ballPosition": {"object": "Level"},
            "ballKickControllers": [{"component": "Level/Kicker", "type": "BallKickController"}],
            "levelKickData": {"asset": "assets/kicking/level1_kick.json"}}],
           "children": [{"template": "templates/kicking/kicker.json", "name": "Kicker"}]})"},
        {"scenes/main.json", kLastListed,
         R"({"template": "templates/level_4.json"}, {"template": "templates/level_5.json"}])"}},
       {kStats + "forceUpgradeValueStorages: has no force table for level template 4 (templates/level_5.json)",
        kStats + "accuracyUpgradeValueStorages: has no accuracy table for level template 4 (templates/level_5.json)",
        kStats + "partnerUpgradeValueStorages: has no partner table for level template 4 (templates/level_5.json)"}},
      {"a table for a template that does not exist",
       {{"scenes/main.json", R"({"asset": "assets/upgrades/level4_force.json"}])",
         R"({"asset": "assets/upgrades/level4_force.json"}, {"asset": "assets/upgrades/level1_force.json"}])"}},
       {kStats + "forceUpgradeValueStorages/4: a force table for level template 4, which does not exist"}},
      {"a table without rows",
       {{"assets/upgrades/level1_force.json", "", R"({"type": "UpgradeValueStorage", "elements": []})"}},
       {"assets/upgrades/level1_force.json /elements: no rows: an upgrade table needs at least one"}},
      {"a last row without price -1",
       {{"assets/upgrades/level1_accuracy.json", R"({"data": 12, "price": -1})", R"({"data": 12, "price": 70})"}},
       {"assets/upgrades/level1_accuracy.json /elements/4/price: the last row's price is 70: mark the last row with "
        "-1"}},
      {"price -1 before the last row",
       {{"assets/upgrades/level1_accuracy.json", R"({"data": 5, "price": 15})", R"({"data": 5, "price": -1})"}},
       {"assets/upgrades/level1_accuracy.json /elements/1/price: price -1 marks the last row, but row 1 of 5"}},
      {"prices of a fraction of gold, below 0 and beyond the gold count (0 is a free step)",
       {{"assets/upgrades/level1_force.json", R"({"data": 3, "price": 15})", R"({"data": 3, "price": 2.5})"},
        {"assets/upgrades/level1_force.json", R"({"data": 6, "price": 25})", R"({"data": 6, "price": -3})"},
        {"assets/upgrades/level1_force.json", R"({"data": 9, "price": 40})", R"({"data": 9, "price": 3e9})"},
        {"assets/upgrades/level1_force.json", R"({"data": 0, "price": 8})", R"({"data": 0, "price": 0})"}},
       {"assets/upgrades/level1_force.json /elements/1/price: price 2.5 is not a whole amount of gold",
        "assets/upgrades/level1_force.json /elements/2/price: price -3 would pay the buyer",
        "assets/upgrades/level1_force.json /elements/3/price: price 3000000000 is beyond the 32-bit gold count"}},
      {"more partners than the level has kickers to pass to",
       {{"assets/upgrades/level1_partner.json", R"({"data": 3, "price": -1})", R"({"data": 4, "price": -1})"}},
       {"assets/upgrades/level1_partner.json /elements/2/data: a partner count of 4 needs 5 kickers, but level "
        "template 0 "
        "(templates/level_1.json) has 4"}},
      {"a fraction of a partner",
       {{"assets/upgrades/level2_partner.json", R"({"data": 2, "price": 35})", R"({"data": 2.5, "price": 35})"}},
       {"assets/upgrades/level2_partner.json /elements/1/data: expected a whole number of partners, 0 or more"}},
      {"a level that cannot be won",
       {{"templates/level_1.json", R"("scoreRequirement": 7)", R"("scoreRequirement": 0)"}},
       {"templates/level_1.json /components/0/scoreRequirement: expected at least 1 goal, got 0"}},
      {"a level without kickers",
       {{"templates/level_9.json", "", R"({"name": "Level", "components": [{"type": "Level"},
           {"type": "LevelKickController", "ballTarget": {"object": "Level"}, "ballPosition": {"object": "Level"},
            "ballKickControllers": [], "levelKickData": {"asset": "assets/kicking/level1_kick.json"}}]})"},
        {"scenes/main.json", R"({"template": "templates/level_1.json"}, )",
         R"({"template": "templates/level_9.json"}, )"}},
       {"assets/upgrades/level1_partner.json /elements/0/data: a partner count of 1 needs 2 kickers, but level "
        "template 0 "
        "(templates/level_9.json) has 0",
        "assets/upgrades/level1_partner.json /elements/1/data: a partner count of 2 needs 3 kickers",
        "assets/upgrades/level1_partner.json /elements/2/data: a partner count of 3 needs 4 kickers",
        "templates/level_9.json /components/1/ballKickControllers: no kickers: list at least one"}},
      {"an always-created template that does not exist",
       {{"scenes/main.json", R"({"type": "LevelController",)",
         R"({"type": "LevelController", "alwaysCreatedIndex": 4,)"}},
       {"scenes/main.json /objects/0/components/0/alwaysCreatedIndex: names no level template: expected -1 or 0 to 3, "
        "got 4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::ValidationReport report = Validate(c.edits);
    ASSERT_FALSE(report.Ok()) << "accepted";
    const std::vector<std::string> places = Places(report.errors);
    ASSERT_EQ(places.size(), c.errors.size()) << report.Text();
    for (size_t i = 0; i < places.size(); ++i) {
      EXPECT_EQ(places[i].rfind(c.errors[i], 0), 0u) << places[i];
      EXPECT_GT(report.errors[i].line, 0) << places[i];
    }
  }
}

}  // namespace
