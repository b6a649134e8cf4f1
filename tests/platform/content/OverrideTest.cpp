/*
 * Checks content overrides, texts of the form FILE#/pointer=VALUE that replace or add one JSON
 * value before content is loaded. Each text goes through ParseContentOverride, and the results are
 * laid over an in-memory file list by WithOverrides. The layered source then feeds either a
 * ContentLoader, to read back the typed values, or ValidateContent, to compare error texts. The
 * argument tests stop at the parser and need no source.
 */
#include "platform/content/ContentOverride.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/content/ContentLoader.h"
#include "platform/content/ContentValidation.h"
#include "tests/platform/content/ContentTestSupport.h"
#include "tests/platform/content/TestTypes.h"
#include "tests/support/TestLog.h"

using namespace engine;
using namespace content_test;
using ::testing::HasSubstr;

namespace {

// Line 4 holds a mistake of its own, so the tests see that an override keeps the file's lines.
const FileList kFiles = {
    {"scenes/main.json",
     R"({"objects": [{"name": "A", "components": [{"type": "Probe", "tuning": {"asset": "assets/t.json"}}]}]})"},
    {"assets/t.json", "{\"type\": \"Tuning\",\n  \"strength\": 2.5,\n  \"steps\": [1, 2, 3]\n}"},
    {"assets/bad.json", "{\"type\": \"Tuning\",\n  \"steps\": [1],\n\n  \"strength\": \"strong\"\n}"},
};

// Builds a source over kFiles with the given overrides applied. Their order is kept, because a
// later override of the same value has to win.
std::shared_ptr<const ContentSource> Overridden(const std::vector<std::string>& sets) {
  std::vector<ContentOverride> overrides;
  for (const std::string& text : sets) {
    ContentOverride override;
    std::string error;
    // Not an ASSERT: gtest's fatal assertions return without a value, which this non-void function
    // can't do.
    EXPECT_TRUE(ParseContentOverride(text, override, error)) << error;
    overrides.push_back(override);
  }
  return WithOverrides(Source(kFiles), overrides);
}

class OverrideTest : public ::testing::Test {
 protected:
  OverrideTest() { RegisterTestTypes(types); }
  testing_support::QuietCapture log;
  TypeRegistry types;
};

}  // namespace

TEST_F(OverrideTest, ReplacedAndAddedValuesLoadAsWritten) {
  struct Case {
    std::vector<std::string> sets;
    float strength;
    std::vector<int32_t> steps;
  };
  // List indexes in a pointer count from zero, so /steps/1=-7 turns [1, 2, 3] into [1, -7, 3],
  // while /steps=[5] replaces the whole list. The strengths are exactly representable as floats,
  // which is why plain equality works below.
  const Case cases[] = {
      {{}, 2.5f, {1, 2, 3}},
      {{"assets/t.json#/strength=4"}, 4.0f, {1, 2, 3}},
      {{"assets/t.json#/steps/1=-7", "assets/t.json#/strength=0.25"}, 0.25f, {1, -7, 3}},
      {{"assets/t.json#/steps=[5]"}, 2.5f, {5}},
      // The later of two overrides of one value counts.
      {{"assets/t.json#/strength=4", "assets/t.json#/strength=6"}, 6.0f, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    ContentLoader loader(types, Overridden(c.sets));
    ContentResult<std::shared_ptr<Tuning>> tuning = loader.LoadAssetAs<Tuning>("assets/t.json");
    ASSERT_TRUE(tuning.Ok()) << ToText(tuning.errors);
    EXPECT_EQ(tuning.value->strength, c.strength) << ::testing::PrintToString(c.sets);
    EXPECT_EQ(tuning.value->steps, c.steps) << ::testing::PrintToString(c.sets);
  }
  // A member the file leaves out is written in and read like any field.
  ContentLoader loader(
      types, Overridden({"assets/bad.json#/strength=1", "assets/bad.json#/falloff=[{\"time\": 0, \"value\": 3}]"}));
  // This file fails to load as written, since its strength is a string; it succeeds here only
  // because the override replaces that value.
  ContentResult<std::shared_ptr<Tuning>> tuning = loader.LoadAssetAs<Tuning>("assets/bad.json");
  ASSERT_TRUE(tuning.Ok()) << ToText(tuning.errors);
  EXPECT_EQ(tuning.value->strength, 1.0f);
  EXPECT_EQ(tuning.value->falloff.Evaluate(0), 3.0f);
}

TEST_F(OverrideTest, WrongValuesAndPointersNameTheFileLineAndPointer) {
  struct Case {
    std::string set;
    std::string error;
  };
  // An error takes the place of the value the pointer got to before it failed: /steps/4 points at
  // the list itself (3:12), /stats/0 at the top of the file (1:1). A misspelt last member is added
  // like any new one, so it is the field check of Tuning that refuses it.
  const Case cases[] = {
      {"assets/t.json#/strength=\"x\"", "assets/t.json:2:15: /strength: expected a number"},
      {"assets/t.json#/steps/4=1",
       "assets/t.json:3:12: /steps/4: --set: nothing at this pointer: a list of 3 has no element \"4\" at /steps"},
      {"assets/t.json#/stats/0=1",
       "assets/t.json:1:1: /stats/0: --set: nothing at this pointer: no member \"stats\" at the file's top"},
      {"assets/t.json#/strength/x=1",
       "assets/t.json:2:15: /strength/x: --set: nothing at this pointer: a number has no members"},
      {"assets/t.json#/strenght=1", "/strenght: unknown field \"strenght\" of Tuning (did you mean \"strength\"?)"},
      {"assets/none.json#/x=1", "assets/none.json: /x: --set: the content has no such file"},
  };
  for (const Case& c : cases) {
    ValidationReport report = ValidateContent(types, *Overridden({c.set}));
    EXPECT_THAT(report.Text(), HasSubstr(c.error)) << c.set;
    // The fixture's own mistake keeps its line: the override moved no line.
    EXPECT_THAT(report.Text(), HasSubstr("assets/bad.json:4:15: /strength: expected a number")) << c.set;
    // The scene reaches assets/t.json through the Probe's tuning field, so a bad override there
    // fails the load. The assets/none.json case must fail as well, though nothing in the scene
    // refers to that file.
    ContentLoader loader(types, Overridden({c.set}));
    EXPECT_FALSE(loader.LoadScene("scenes/main.json").Ok()) << c.set;
  }
}

TEST_F(OverrideTest, ArgumentsNotOfTheFormAreRefused) {
  struct Case {
    std::string text;
    std::string error;
  };
  // The first three each lack one part of the form: the '#', the slash that starts the pointer,
  // the '='. The value has to be JSON, so a bare word such as easy is refused and an empty value
  // too.
  const Case cases[] = {
      {"assets/t.json/strength=1", "expected FILE#/json/pointer=VALUE"},
      {"assets/t.json#strength=1", "expected FILE#/json/pointer=VALUE"},
      {"assets/t.json#/strength", "expected FILE#/json/pointer=VALUE"},
      {"data/t.json#/strength=1", "expected a file under scenes/, templates/ or assets/"},
      {"assets/../t.json#/strength=1", "not a plain content path"},
      {"assets/t.json#/label=easy", "the value \"easy\" is not JSON"},
      {"assets/t.json#/strength=", "is not JSON"},
  };
  for (const Case& c : cases) {
    ContentOverride override;
    std::string error;
    EXPECT_FALSE(ParseContentOverride(c.text, override, error)) << c.text;
    EXPECT_THAT(error, HasSubstr(c.error)) << c.text;
  }
  ContentOverride override;
  std::string error;
  // The first '=' ends the pointer, and later ones belong to the value. The value stays raw JSON
  // text, so its quotes are still there.
  ASSERT_TRUE(ParseContentOverride("templates/a.json#/children/0/name=\"B=C\"", override, error)) << error;
  EXPECT_EQ(override.file, "templates/a.json");
  EXPECT_EQ(override.pointer, "/children/0/name");
  EXPECT_EQ(override.value, "\"B=C\"");
}
