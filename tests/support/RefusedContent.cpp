/*
 * Builds altered copies of the shipped content, each paired with the errors it must be refused
 * with. Two tables hold the cases, and RefusedContentCases joins them, load mistakes first. A
 * case's edits go through ShippedFilesWith, which reads the shipped JSON files into a map and
 * changes only that map, so the source tree stays as it is. ShippedSourceWith and WriteShippedWith
 * both start from that map, so the copy in memory and the copy on disk hold the same texts.
 * ParseExpected splits an expected error line into the parts a test compares.
 */
#include "tests/support/RefusedContent.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/support/ShippedContentFixture.h"

namespace testing_support {

namespace {

using Kind = ContentEdit::Kind;

// The last entry of the level list in scenes/main.json together with the list's closing bracket.
// The bracket ties the match to the end of the list, so a replacement can swap the last entry or
// add one after it. It must match the shipped text character for character.
const std::string kLastListed = R"({"template": "templates/level_8.json"}])";
// Start of an expected error in the main scene: the file, the one space ParseExpected splits at,
// and a pointer ending in a slash so that a field name can follow directly.
const std::string kStats = "scenes/main.json /objects/1/components/0/";

/// Mistakes that stop a file from loading.
std::vector<RefusedCase> LoadCases() {
  // Each edit quotes shipped text exactly, spacing and value included, so changing a quoted value
  // in the content means changing it here too. Most cases make one mistake and expect one error.
  // The name with a slash expects two: renaming CameraTarget also breaks the reference to
  // Level/CameraTarget, and that error is reported first. The asset of the wrong type points at a
  // file that is shipped, so the refusal is about its type and not its absence. The number 1e39
  // fits a double but exceeds the largest float, about 3.4e38.
  return {
      {"malformed JSON",
       {{"templates/level_1.json", R"("scoreRequirement": 18,)", R"("scoreRequirement": 18,,)"}},
       {"templates/level_1.json /components/0/scoreRequirement: malformed JSON: syntax error while parsing object key "
        "- "
        "unexpected ','"}},
      {"an unknown component type",
       {{"templates/kicking/kicker.json", R"({"type": "Animator"})", R"({"type": "Animatr"})"}},
       {"templates/kicking/kicker.json /components/0/type: unknown component type \"Animatr\" (did you mean "
        "\"Animator\"?)"}},
      {"an unknown field",
       {{"templates/level_1.json", R"("levelStartDelay": 2,)", R"("levelStartDelai": 2,)"}},
       {"templates/level_1.json /components/0/levelStartDelai: unknown field \"levelStartDelai\" of Level (did you "
        "mean "
        "\"levelStartDelay\"?)"}},
      {"text where a number belongs",
       {{"templates/level_1.json", R"("scoreRequirement": 18)", R"("scoreRequirement": "seven")"}},
       {"templates/level_1.json /components/0/scoreRequirement: expected a whole number, got a string"}},
      {"a fraction where a whole number belongs",
       {{"templates/level_1.json", R"("scoreRequirement": 18)", R"("scoreRequirement": 7.5)"}},
       {"templates/level_1.json /components/0/scoreRequirement: expected a whole number, got 7.5"}},
      {"a number beyond a float",
       {{"templates/level_1.json", R"("ballDisableDelay": 8)", R"("ballDisableDelay": 1e39)"}},
       {"templates/level_1.json /components/1/ballDisableDelay: number 1e+39 is out of range for a 32-bit float"}},
      {"a template that is not there",
       {{"scenes/main.json", kLastListed, R"({"template": "templates/level_44.json"}])"}},
       {"scenes/main.json /objects/0/components/0/levelPrefabs/7/template: no template file "
        "\"templates/level_44.json\""}},
      {"an asset that is not there",
       {{"templates/level_1.json", "assets/kicking/level1_kick.json", "assets/kicking/level9_kick.json"}},
       {"templates/level_1.json /components/1/levelKickData/asset: no asset file \"assets/kicking/level9_kick.json\""}},
      {"an asset of the wrong type",
       {{"templates/level_1.json", "assets/kicking/level1_kick.json", "assets/upgrades/level1_force.json"}},
       {"templates/level_1.json /components/1/levelKickData/asset: asset \"assets/upgrades/level1_force.json\" is "
        "a UpgradeValueStorage, not a KickData"}},
      {"a kind of shape that does not exist",
       {{"templates/kicking/ball.json", R"("kind": "Sphere")", R"("kind": "Ball")"}},
       {"templates/kicking/ball.json /components/0/kind: \"Ball\" is not a ShapeKind name (names: Box, Sphere, "
        "Capsule, Plane)"}},
      {"a reference to an object that is not there",
       {{"templates/level_1.json", R"("ballPosition": {"object": "Level/BallPosition"})",
         R"("ballPosition": {"object": "Level/BallSpot"})"}},
       {"templates/level_1.json /components/1/ballPosition/object: no object \"Level/BallSpot\" in this file"}},
      {"a layer beyond 31",
       {{"templates/kicking/ball.json", R"("layer": 8)", R"("layer": 40)"}},
       {"templates/kicking/ball.json /layer: layer 40 is outside 0 to 31"}},
      {"a name with a slash",
       {{"templates/level_1.json", R"({"name": "CameraTarget")", R"({"name": "Camera/Target")"}},
       {"templates/level_1.json /components/0/cameraTargetTransform/object: no object \"Level/CameraTarget\" in "
        "this file",
        "templates/level_1.json /children/0/name: an object name is a non-empty string without \"/\""}},
  };
}

/// Content that loads but would not play, as the playability checks refuse it.
std::vector<RefusedCase> PlayCases() {
  // Level templates and upgrade tables are matched by index. The shipped list ends at index 7, so
  // the added level_9.json becomes template 8 and lacks all three tables. In the level without
  // kickers it takes the place of level_1.json as template 0, so level 1's partner rows of 1, 2
  // and 3 are judged against 0 kickers. A partner count needs one kicker more than itself: 4
  // partners need 5. The case with four price edits expects three errors, because price 0 is
  // allowed; 3e9 lies beyond the 32-bit limit of 2147483647.
  return {
      {"a ninth level listed without its tables",
       {{"templates/level_9.json", "", R"({"name": "Level", "components": [{"type": "Level"},
           {"type": "LevelKickController", "ballTarget": {"object": "Level"}, "ballPosition": {"object": "Level"},
            "ballKickControllers": [{"component": "Level/Kicker", "type": "BallKickController"}],
            "levelKickData": {"asset": "assets/kicking/level1_kick.json"}}],
           "children": [{"template": "templates/kicking/kicker.json", "name": "Kicker"}]})"},
        {"scenes/main.json", kLastListed,
         R"({"template": "templates/level_8.json"}, {"template": "templates/level_9.json"}])"}},
       {kStats + "forceUpgradeValueStorages: has no force table for level template 8 (templates/level_9.json)",
        kStats + "accuracyUpgradeValueStorages: has no accuracy table for level template 8 (templates/level_9.json)",
        kStats + "partnerUpgradeValueStorages: has no partner table for level template 8 (templates/level_9.json)"}},
      {"a table for a template that does not exist",
       {{"scenes/main.json", R"({"asset": "assets/upgrades/level8_force.json"}])",
         R"({"asset": "assets/upgrades/level8_force.json"}, {"asset": "assets/upgrades/level1_force.json"}])"}},
       {kStats + "forceUpgradeValueStorages/8: a force table for level template 8, which does not exist"}},
      {"a table without rows",
       {{"assets/upgrades/level1_force.json", "", R"({"type": "UpgradeValueStorage", "elements": []})"}},
       {"assets/upgrades/level1_force.json /elements: no rows: an upgrade table needs at least one"}},
      {"a last row without price -1",
       {{"assets/upgrades/level1_accuracy.json", R"({"data": 12, "price": -1})", R"({"data": 12, "price": 70})"}},
       {"assets/upgrades/level1_accuracy.json /elements/3/price: the last row's price is 70: mark the last row with "
        "-1"}},
      {"price -1 before the last row",
       {{"assets/upgrades/level1_accuracy.json", R"({"data": 10, "price": 18})", R"({"data": 10, "price": -1})"}},
       {"assets/upgrades/level1_accuracy.json /elements/1/price: price -1 marks the last row, but row 1 of 4"}},
      {"prices of a fraction of gold, below 0 and beyond the gold count (0 is a free step)",
       {{"assets/upgrades/level1_force.json", R"({"data": 3, "price": 8})", R"({"data": 3, "price": 2.5})"},
        {"assets/upgrades/level1_force.json", R"({"data": 6, "price": 12})", R"({"data": 6, "price": -3})"},
        {"assets/upgrades/level1_force.json", R"({"data": 9, "price": 25})", R"({"data": 9, "price": 3e9})"},
        {"assets/upgrades/level1_force.json", R"({"data": 0, "price": 5})", R"({"data": 0, "price": 0})"}},
       {"assets/upgrades/level1_force.json /elements/1/price: price 2.5 is not a whole amount of gold",
        "assets/upgrades/level1_force.json /elements/2/price: price -3 would pay the buyer",
        "assets/upgrades/level1_force.json /elements/3/price: price 3000000000 is beyond the 32-bit gold count"}},
      {"more partners than the level has kickers to pass to",
       {{"assets/upgrades/level1_partner.json", R"({"data": 3, "price": -1})", R"({"data": 4, "price": -1})"}},
       {"assets/upgrades/level1_partner.json /elements/2/data: a partner count of 4 needs 5 kickers, but level "
        "template 0 "
        "(templates/level_1.json) has 4"}},
      {"a fraction of a partner",
       {{"assets/upgrades/level2_partner.json", R"({"data": 2, "price": 16})", R"({"data": 2.5, "price": 16})"}},
       {"assets/upgrades/level2_partner.json /elements/1/data: expected a whole number of partners, 0 or more"}},
      {"a level that cannot be won",
       {{"templates/level_1.json", R"("scoreRequirement": 18)", R"("scoreRequirement": 0)"}},
       {"templates/level_1.json /components/0/scoreRequirement: expected at least 1 goal, got 0"}},
      {"a level without kickers",
       {{"templates/level_9.json", "", R"({"name": "Level", "components": [{"type": "Level"},
           {"type": "LevelKickController", "ballTarget": {"object": "Level"}, "ballPosition": {"object": "Level"},
            "ballKickControllers": [], "levelKickData": {"asset": "assets/kicking/level1_kick.json"}}]})"},
        {"scenes/main.json", R"({"template": "templates/level_1.json"},)",
         R"({"template": "templates/level_9.json"},)"}},
       {"assets/upgrades/level1_partner.json /elements/0/data: a partner count of 1 needs 2 kickers, but level "
        "template 0 "
        "(templates/level_9.json) has 0",
        "assets/upgrades/level1_partner.json /elements/1/data: a partner count of 2 needs 3 kickers",
        "assets/upgrades/level1_partner.json /elements/2/data: a partner count of 3 needs 4 kickers",
        "templates/level_9.json /components/1/ballKickControllers: no kickers: list at least one"}},
      {"an always-created template that does not exist",
       {{"scenes/main.json", R"({"type": "LevelController",)",
         R"({"type": "LevelController", "alwaysCreatedIndex": 8,)"}},
       {"scenes/main.json /objects/0/components/0/alwaysCreatedIndex: names no level template: expected -1 or 0 to 7, "
        "got 8"}},
      {"a level whose first ball never comes",
       {{"templates/level_1.json", R"("levelStartDelay": 2)", R"("levelStartDelay": 1e30)"}},
       {"templates/level_1.json /components/0/levelStartDelay: expected 0 to 60 seconds before the level's first "
        "ball, got 1e+30"}},
      {"a level that starts before it is announced",
       {{"templates/level_2.json", R"("levelStartDelay": 2)", R"("levelStartDelay": -1)"}},
       {"templates/level_2.json /components/0/levelStartDelay: expected 0 to 60 seconds before the level's first "
        "ball, got -1"}},
      {"balls given back at once",
       {{"templates/level_1.json", R"("ballDisableDelay": 8)", R"("ballDisableDelay": 0)"}},
       {"templates/level_1.json /components/1/ballDisableDelay: 0 seconds gives each ball back to its pool before it "
        "can be kicked: dropped at ballPosition, it falls at least 0.67 seconds before it reaches the decision "
        "volume of \"Level/Kickers/Kicker 0\""}},
      {"balls given back during their drop",
       {{"templates/level_3.json", R"("ballDisableDelay": 8)", R"("ballDisableDelay": 0.5)"}},
       {"templates/level_3.json /components/1/ballDisableDelay: 0.5 seconds gives each ball back to its pool before "
        "it can be kicked: dropped at ballPosition, it falls at least 0.67 seconds"}},
      {"a ball of negative radius",
       {{"templates/kicking/ball.json", R"("radius": 0.22)", R"("radius": -0.22)"}},
       {"templates/kicking/ball.json /components/2/radius: radius -0.22 must be positive and finite: physics would "
        "leave this collider out"}},
      {"a goal volume without height",
       {{"templates/level_1.json", R"("size": [5, 3.5, 3])", R"("size": [5, 0, 3])"}},
       {"templates/level_1.json /children/7/children/0/components/0/size: size (5, 0, 3) must be positive and finite"}},
      {"a defender's capsule without a radius",
       {{"templates/opponents/defender.json", "\"radius\": 0.25,\n     \"height\": 0.76",
         "\"radius\": 0,\n     \"height\": 0.76"}},
       {"templates/opponents/defender.json /children/0/components/1/radius: radius 0 must be positive and finite"}},
      {"a ball drawn with a negative size",
       {{"templates/kicking/ball.json", R"("size": [0.44, 0.44, 0.44])", R"("size": [0.44, -0.44, 0.44])"}},
       {"templates/kicking/ball.json /components/0/size: size (0.44, -0.44, 0.44): a sphere needs each diameter "
        "positive and finite"}},
      {"no main scene", {{"scenes/main.json", "", "", Kind::Remove}}, {"scenes/main.json : no such file in "}},
      {"a folder in place of the main scene",
       {{"scenes/main.json", "", "", Kind::Folder}},
       {"scenes/main.json : no such file in "}},
  };
}

}  // namespace

// Cuts at the first space and then at the first ": " after it. The file path therefore must not
// contain a space, nor the pointer a ": ", while the message may contain both, as "malformed JSON:
// syntax error" does.
ExpectedError ParseExpected(const std::string& text) {
  const size_t space = text.find(' ');
  // The search starts at the space itself, not after it, and still finds the colon when the
  // pointer is empty and the colon follows the space at once.
  const size_t colon = text.find(": ", space);
  // A table entry written without ": " fails the running test and shows its text.
  EXPECT_NE(colon, std::string::npos) << text;
  // For "scenes/main.json : no such file in " the space is at 16 and the colon at 17, so the
  // pointer gets 17 - 16 - 1 = 0 characters and the message starts at 19. The message keeps its
  // trailing space, being only the start of the full one.
  return {text.substr(0, space), text.substr(space + 1, colon - space - 1), text.substr(colon + 2)};
}

// Builds both tables anew on each call, so a caller may change or move from what it gets.
std::vector<RefusedCase> RefusedContentCases() {
  std::vector<RefusedCase> cases = LoadCases();
  // The loop keeps the temporary vector alive until it ends, so its cases can be moved out instead
  // of copied.
  for (RefusedCase& c : PlayCases()) cases.push_back(std::move(c));
  return cases;
}

// Edits apply in order to the texts in the map, so several edits of one file add up and a later
// one sees the result of those before it.
std::map<std::string, std::string> ShippedFilesWith(const std::vector<ContentEdit>& edits) {
  const std::filesystem::path root = ShippedContentDir();
  std::map<std::string, std::string> files;
  // Throws a filesystem_error when the content folder is missing, rather than returning an empty
  // map.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (entry.path().extension() != ".json") continue;
    // A new stream for each file: inserting an empty file's buffer sets the stream's failbit,
    // which would make a shared stream drop the files after it.
    std::ostringstream text;
    text << std::ifstream(entry.path()).rdbuf();
    // The key is relative to the content folder with forward slashes, such as
    // "templates/kicking/ball.json", the form the edits use for their paths.
    files[entry.path().lexically_relative(root).generic_string()] = text.str();
  }
  for (const ContentEdit& edit : edits) {
    // Remove and Folder are the same here: the file leaves the map. The folder itself is made only
    // in WriteShippedWith.
    if (edit.kind != Kind::Replace) {
      // The erase inside the expectation does the removal, so the line is more than a check. A
      // count of 0 means that the edit names a path that is not there.
      EXPECT_EQ(files.erase(edit.path), 1u) << edit.path << " is not shipped";
      continue;
    }
    // Adds an empty text when the path is new, which is how an edit can create
    // templates/level_9.json.
    std::string& text = files[edit.path];
    // Needs its own branch: searching for an empty string succeeds at position 0, so the
    // replacement below would put `to` in front of the old text instead of replacing it.
    if (edit.from.empty()) {
      text = edit.to;
      continue;
    }
    // Only the first occurrence is replaced, so `from` must quote enough text to make the intended
    // place the first match.
    const size_t at = text.find(edit.from);
    EXPECT_NE(at, std::string::npos) << edit.path << " has no " << edit.from;
    // The expectation above records a failure but does not stop, and replacing at npos would throw
    // out_of_range, hence the second check.
    if (at != std::string::npos) text.replace(at, edit.from.size(), edit.to);
  }
  return files;
}

// Writes nothing to disk. A file taken out by an edit is simply never added to the source.
std::shared_ptr<engine::MemorySource> ShippedSourceWith(const std::vector<ContentEdit>& edits) {
  auto source = std::make_shared<engine::MemorySource>();
  for (auto& [path, text] : ShippedFilesWith(edits)) source->Add(path, text);
  return source;
}

// Deletes everything at `dir` first, so pass only a scratch folder. Without edits it writes a
// plain copy of the shipped JSON files.
void WriteShippedWith(const std::filesystem::path& dir, const std::vector<ContentEdit>& edits) {
  // Files left from an earlier case would otherwise stay, because the loop below writes only what
  // is in the map; a removed file would then still be found.
  std::filesystem::remove_all(dir);
  for (const auto& [path, text] : ShippedFilesWith(edits)) {
    const std::filesystem::path file = dir / path;
    // Opening an output file does not create its parent folders.
    std::filesystem::create_directories(file.parent_path());
    // Binary mode keeps the line ends as they were read. The temporary stream closes at the end of
    // the statement, so each file is complete before the next step.
    std::ofstream(file, std::ios::binary) << text;
  }
  // The edited file was left out of the map, so its name is free for a folder. The "inside" folder
  // makes scenes/main.json a folder that is not empty.
  for (const ContentEdit& edit : edits)
    if (edit.kind == Kind::Folder) std::filesystem::create_directories(dir / edit.path / "inside");
}

}  // namespace testing_support
