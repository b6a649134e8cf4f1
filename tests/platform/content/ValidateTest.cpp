/*
 * Validates whole content folders and compares the complete report, either the counts of good
 * content or the errors of bad content. The fixture makes a temporary folder, tests fill it
 * through Write, and ValidateContent reads it from disk with the fixture's registry. The registry
 * case uses an in-memory source instead.
 */
#include "platform/content/ContentValidation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "tests/platform/content/ContentTestSupport.h"
#include "tests/platform/content/TestTypes.h"
#include "tests/support/TestLog.h"

using namespace engine;
using namespace content_test;

namespace {

class ValidateTest : public ::testing::Test {
 protected:
  ValidateTest() {
    RegisterTestTypes(types);
    // The random part of the name keeps test processes that run at the same time from writing
    // into, or removing, each other's folder.
    root = std::filesystem::temp_directory_path() / ("kc-validate-" + std::to_string(std::random_device{}()) + "-" +
                                                     std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(root);
  }
  // Runs after a failed ASSERT too, as that only leaves the test body.
  ~ValidateTest() override { std::filesystem::remove_all(root); }

  // Takes a path relative to the root and creates the folders in between. The stream is a
  // temporary, so the file is flushed and closed before the function returns and validation can
  // read it.
  void Write(const std::string& path, const std::string& text) {
    std::filesystem::path file = root / path;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }

  testing_support::QuietCapture log;
  TypeRegistry types;
  std::filesystem::path root;
};

}  // namespace

TEST_F(ValidateTest, GoodContentGivesOkAndWhatItHolds) {
  Write("scenes/main.json", R"({"objects": [
    {"name": "Game", "components": [{"type": "Counter"}, {"type": "Probe", "prefab": {"template": "templates/levels/one.json"}}],
     "children": [{"name": "Level", "template": "templates/levels/one.json"}]}]})");
  Write("templates/levels/one.json", R"({"name": "One", "components": [{"type": "BoxMarker"}],
    "children": [{"name": "Goal", "components": [{"type": "Probe", "tuning": {"asset": "assets/t.json"}}]}]})");
  Write("templates/spare.json", R"({"name": "Spare"})");
  Write("assets/t.json", R"({"type": "Tuning"})");
  Write("assets/notes/n.json", R"({"type": "Note", "tuning": {"asset": "assets/t.json"}})");
  Write("FORMAT.md", "not content");
  Write("scenes/readme.txt", "not content either");

  ValidationReport report = ValidateContent(types, root);
  EXPECT_TRUE(report.Ok()) << report.Text();
  // Objects and components are counted as written in the files, not per instance: Game, Level,
  // One, Goal and Spare make 5, although Level brings in a copy of Goal. The components are
  // Counter, two Probes and one BoxMarker. The .md and .txt files count nowhere.
  EXPECT_EQ(report.Text(), "ok\nscenes: 1\ntemplates: 2\nassets: 2\nobjects: 5\ncomponents: 4\n");
}

TEST_F(ValidateTest, EveryErrorOfEveryFileIsReportedFileByFile) {
  Write("scenes/main.json",
        R"({"objects": [{"name": "A", "components": [{"type": "Probe", "speed": "x", "mood": "Sad"}]}]})");
  // No scene uses this template, yet both of its mistakes must be reported.
  Write("templates/unused.json", "{\"name\": \"U\",\n \"components\": [{\"type\": \"Nope\"}], \"layer\": -1}");
  Write("assets/broken.json", R"({"type": "Tuning", "strength": [})");
  ValidationReport report = ValidateContent(types, root);
  std::string dir = root.generic_string();
  // Files come in path order, and errors within a file by position. Broken JSON gives one error,
  // at the character where parsing stopped: column 33 is the brace after the open list. The other
  // two files give two each, so a first mistake does not hide the next.
  EXPECT_EQ(
      report.Text(),
      dir +
          "/assets/broken.json:1:33: /strength/0: malformed JSON: syntax error while parsing value - unexpected '}'; "
          "expected '[', '{', or a literal\n" +
          dir + "/scenes/main.json:1:70: /objects/0/components/0/speed: expected a number, got a string\n" + dir +
          "/scenes/main.json:1:83: /objects/0/components/0/mood: \"Sad\" is not a Mood name (names: Calm, Angry)\n" +
          dir + "/templates/unused.json:2:26: /components/0/type: unknown component type \"Nope\"\n" + dir +
          "/templates/unused.json:2:45: /layer: layer -1 is outside 0 to 31\n");
  EXPECT_EQ(report.errors.size(), 5u);
  EXPECT_EQ(report.errors[0].file, "assets/broken.json") << "errors name content paths; Text() adds the folder";
}

TEST_F(ValidateTest, MissingFolderMissingScenesAndRegistryMistakes) {
  ValidationReport missing = ValidateContent(types, root / "nowhere");
  EXPECT_EQ(Texts(missing.errors),
            (std::vector<std::string>{"content folder " + (root / "nowhere").generic_string() + " not found"}));

  // With an asset present the folder exists and is not empty, so the missing scene is the one
  // thing left to report.
  Write("assets/t.json", R"({"type": "Tuning"})");
  ValidationReport noScene = ValidateContent(types, root);
  EXPECT_EQ(Texts(noScene.errors), (std::vector<std::string>{"no scene: expected .json files under scenes/"}));

  // The fixture has registered Tuning already, which makes this the second time. It comes last
  // because the registry keeps the mistake, and the validations above need a sound one.
  types.AddAssetType<Tuning>("Tuning");
  ValidationReport registry = ValidateContent(types, *Source({{"scenes/s.json", R"({"objects": []})"}}));
  EXPECT_EQ(Texts(registry.errors),
            (std::vector<std::string>{"type registry: Tuning: registered twice (again as \"Tuning\")"}));
}
