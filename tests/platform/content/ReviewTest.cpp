// Playability checks: where their problems point (file, line, JSON pointer, also into template
// instances and assets), warnings apart from errors, and validate running them.

#include "platform/content/ContentReview.h"

#include <gtest/gtest.h>

#include "platform/content/ContentLoader.h"
#include "platform/content/ContentValidation.h"
#include "tests/platform/content/ContentTestSupport.h"
#include "tests/platform/content/TestTypes.h"
#include "tests/support/TestLog.h"

using namespace engine;
using namespace content_test;

namespace {

// Refuses every Counter with hits above 2 (a field written) or equal to 0 (left out: the
// default), and warns about every Tuning whose strength is above 10.
void CheckCounters(ContentReview& review) {
  // A value of 1 or 2 passes; 3 is the first that is too many. The problem is given as component
  // plus field name, and the review works out file, line and pointer from these.
  for (const Counter* counter : review.Components<Counter>()) {
    if (counter->hits > 2) review.Error(*counter, "hits", "too many hits");
    if (counter->hits == 0) review.Error(*counter, "hits", "no hits");
  }
  // Tuning's default strength is 1.5, so an asset that leaves the field out gives no warning.
  for (const Tuning* tuning : review.Assets<Tuning>())
    if (tuning->strength > 10) review.Warning(*tuning, "strength", "very strong");
}

// Gives each test its own registry with the test types and the check above. The check travels with
// the registry, so passing types to ReviewContent or ValidateContent is enough to run it.
class ReviewTest : public ::testing::Test {
 protected:
  ReviewTest() {
    RegisterTestTypes(types);
    types.AddContentCheck("counters count", &CheckCounters);
  }

  // Counters that break the check: A (5), the template (3, copied under B), the second one of C
  // (left out, so 0) and D in the other scene (9). The first Counter of C, with 1, passes. The
  // asset's strength of 12 is over the warning limit.
  const FileList files = {
      {"scenes/main.json",
       "{\"objects\": [\n"
       "  {\"name\": \"A\", \"components\": [{\"type\": \"Counter\", \"hits\": 5}]},\n"
       "  {\"name\": \"B\", \"components\": [{\"type\": \"Probe\", \"tuning\": {\"asset\": \"assets/tuning.json\"}}],\n"
       "   \"children\": [{\"template\": \"templates/t.json\", \"name\": \"Copy\"}]},\n"
       "  {\"name\": \"C\", \"components\": [{\"type\": \"Counter\", \"hits\": 1}, {\"type\": \"Counter\"}]}]}"},
      {"templates/t.json", "{\"name\": \"T\",\n \"components\": [{\"type\": \"Counter\", \"hits\": 3}]}"},
      {"assets/tuning.json", "{\"type\": \"Tuning\",\n \"strength\": 12}"},
      {"scenes/other.json",
       "{\"objects\": [{\"name\": \"D\", \"components\": [{\"type\": \"Counter\", \"hits\": 9}]}]}"},
  };

  testing_support::QuietCapture log;
  TypeRegistry types;
};

TEST_F(ReviewTest, ProblemsNameTheFileLineAndPointerWhereTheValueIsWritten) {
  ContentLoader loader(types, Source(files));
  ContentResult<std::unique_ptr<Scene>> scene = loader.LoadScene("scenes/main.json");
  ASSERT_TRUE(scene.Ok()) << ToText(scene.errors);
  // Reviews just the scene that was loaded, so the 9 hits in scenes/other.json are not expected in
  // the lists below.
  ContentReview review = ReviewContent(types, loader, *scene.value);
  // Sorted by file and place; the template's own Counter and its copy in B are one problem, a
  // field left out points at its component.
  EXPECT_EQ(Texts(review.Errors()),
            (std::vector<std::string>{"scenes/main.json:2:60: /objects/0/components/0/hits: too many hits",
                                      "scenes/main.json:5:64: /objects/2/components/1/hits: no hits",
                                      "templates/t.json:2:45: /components/0/hits: too many hits"}));
  EXPECT_EQ(Texts(review.Warnings()),
            (std::vector<std::string>{"assets/tuning.json:2:14: warning: /strength: very strong"}));
}

TEST_F(ReviewTest, ValidateRunsTheChecksOnEverySceneAndKeepsWarningsApart) {
  ValidationReport report = ValidateContent(types, *Source(files));
  EXPECT_FALSE(report.Ok());
  // The three errors of scenes/main.json and its template, plus the one of scenes/other.json. The
  // template's Counter still counts once.
  EXPECT_EQ(report.errors.size(), 4u) << report.Text();
  // Text() puts the source's name, here memory, before the content path; the errors compared in
  // the test above carry the bare path.
  EXPECT_NE(report.Text().find("memory/scenes/other.json:1:"), std::string::npos) << report.Text();
  ASSERT_EQ(report.warnings.size(), 1u);
  EXPECT_EQ(report.WarningText(), "memory/assets/tuning.json:2:14: warning: /strength: very strong\n");
}

TEST_F(ReviewTest, ContentThatPassesTheChecksValidates) {
  // Two hits is the highest count that passes, so this also pins the limit of the check.
  FileList clean = {{"scenes/main.json",
                     "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Counter\", \"hits\": 2}]}]}"}};
  ValidationReport report = ValidateContent(types, *Source(clean));
  EXPECT_TRUE(report.Ok()) << report.Text();
  EXPECT_TRUE(report.warnings.empty());
}

TEST_F(ReviewTest, ContentThatDoesNotLoadIsNotReviewed) {
  // The files still hold the four problems the check would report. A single error in the report
  // therefore shows that the checks did not run once a file failed to load.
  FileList broken = files;
  broken.push_back({"assets/bad.json", "{\"type\": \"Tuning\", \"strength\": \"high\"}"});
  ValidationReport report = ValidateContent(types, *Source(broken));
  // Has to be fatal, because errors[0] is read next.
  ASSERT_EQ(report.errors.size(), 1u) << report.Text();
  EXPECT_NE(report.errors[0].message.find("expected a number"), std::string::npos) << report.Text();
}

}  // namespace
