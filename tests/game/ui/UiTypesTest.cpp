/*
 * Checks that the game's UI component types are known to the content system and that values
 * written in template JSON reach the components built from it. The fixture fills the type registry
 * before a test body runs, and the tests then either query the registry directly or pass JSON text
 * to LoadTemplate, which loads it through an in-memory source. Components are found by child path
 * and compared with the JSON, including fields it leaves out.
 */
#include <gtest/gtest.h>

#include <memory>

#include "game/GameTypes.h"
#include "game/ui/MoneyPopup.h"
#include "game/ui/ScaleController.h"
#include "game/ui/TargetHitPopup.h"
#include "platform/content/ContentLoader.h"
#include "platform/content/ContentSource.h"
#include "platform/content/TypeRegistry.h"
#include "tests/support/TestLog.h"

using engine::Vector2;

namespace {

// Registry, loader and log capture are rebuilt for each test, so nothing registered or loaded in
// one test reaches the next.
class UiTypesTest : public ::testing::Test {
 protected:
  // The types must be in the registry before a loader reads a component's "type".
  UiTypesTest() { RegisterGameTypes(types); }

  /// Loads `templateText` as templates/t.json and returns its root.
  const engine::SceneObject* LoadTemplate(const char* templateText) {
    auto source = std::make_shared<engine::MemorySource>();
    source->Add("templates/t.json", templateText);
    loader = std::make_unique<engine::ContentLoader>(types, source);
    auto result = loader->LoadTemplate("templates/t.json");
    // Uses EXPECT because an ASSERT cannot return from a function that has a result; the caller
    // checks the pointer for null instead.
    EXPECT_TRUE(result.Ok()) << (result.errors.empty() ? "" : result.errors.front().ToString());
    return result.value.Get();
  }

  testing_support::QuietCapture log;
  engine::TypeRegistry types;
  std::unique_ptr<engine::ContentLoader> loader;
};

}  // namespace

TEST_F(UiTypesTest, TheGameRegistersWithoutProblems) {
  // The text after << is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(types.Problems().empty()) << types.Problems().front();
  for (const char* name :
       {"MoneyPopup", "MissPopup", "TargetHitPopup", "CameraController", "ScaleController", "VibrationController",
        "UpgradeButton", "ProgressBar", "CursorHandController", "TapTextController", "UIController"})
    EXPECT_NE(types.FindType(name), nullptr) << name;
  const engine::TypeInfo* scale = types.FindType("ScaleController");
  ASSERT_NE(scale, nullptr);
  EXPECT_NE(scale->FindButton("ChangeScale"), nullptr);
  EXPECT_NE(scale->FindOperation("ChangeScale"), nullptr);
}

TEST_F(UiTypesTest, PopupTemplatesCarryTheirAuthoredTransitions) {
  const engine::SceneObject* root = LoadTemplate(R"({"name": "Popups", "children": [
    {"name": "Gold", "components": [
      {"type": "MoneyPopup", "transitionData": {"endValue": [0, 120], "transitionDuration": 1},
       "fadeTransitionData": {"endValue": 0, "transitionDuration": 0.5}}]},
    {"name": "Target", "components": [
      {"type": "TargetHitPopup", "scaleTransitionData": {"startValue": 0, "endValue": 1.2, "transitionDuration": 0.2},
       "shakeStrength": 8}]},
    {"name": "Pulse", "components": [{"type": "ScaleController", "scaleMultiplier": 1.5}]}]})");
  ASSERT_NE(root, nullptr);
  const MoneyPopup* gold = root->FindChildByPath("Gold")->GetComponent<MoneyPopup>();
  // The JSON gives no startValue here, so this zero is the default.
  EXPECT_EQ(gold->transitionData.startValue, Vector2(0, 0));
  EXPECT_EQ(gold->transitionData.endValue, Vector2(0, 120));
  EXPECT_EQ(gold->transitionData.transitionDuration, 1.0f);
  EXPECT_EQ(gold->fadeTransitionData.transitionDuration, 0.5f);
  const TargetHitPopup* target = root->FindChildByPath("Target")->GetComponent<TargetHitPopup>();
  EXPECT_EQ(target->scaleTransitionData.endValue, 1.2f);
  EXPECT_EQ(target->fadeOutDelay, 0.75f);  // left out: the construction default
  EXPECT_EQ(target->shakeStrength, 8.0f);
  const ScaleController* pulse = root->FindChildByPath("Pulse")->GetComponent<ScaleController>();
  EXPECT_EQ(pulse->scaleMultiplier, 1.5f);
  // Pulse sets only scaleMultiplier, so this duration is a default too.
  EXPECT_EQ(pulse->transitionDuration, 1.0f);
}
