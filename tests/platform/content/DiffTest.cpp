/*
 * Pins down how DiffContent compares two sets of content files: by JSON value, not by text, with
 * one entry for each value that differs. Lines flattens the entries to strings, so one comparison
 * checks their content and their order together.
 */
#include "platform/content/ContentDiff.h"

#include <gtest/gtest.h>

#include "tests/platform/content/ContentTestSupport.h"

using namespace engine;
using namespace content_test;

namespace {

// An empty side leaves nothing beside the arrow: "/steps/2: 3 -> " means the element is gone.
std::vector<std::string> Lines(const std::vector<ContentDifference>& differences) {
  std::vector<std::string> lines;
  for (const ContentDifference& d : differences)
    lines.push_back(d.file + " " + d.pointer + ": " + d.before + " -> " + d.after);
  return lines;
}

}  // namespace

TEST(ContentDiffTest, EachValueThatDiffersIsNamedByFileAndPointerAsWritten) {
  const FileList before = {
      {"assets/a.json", "{\"type\": \"Tuning\", \"steps\": [1, 2, 3], \"strength\": 2.5}"},
      {"assets/same.json", "{\"type\": \"Tuning\"}"},
      {"templates/gone.json", "{\"name\": \"G\"}"},
      {"scenes/main.json", "{\"objects\": [{\"name\": \"A\", \"layer\": 1}]}"},
  };
  const FileList after = {
      // Reordered members and other spacing alone are no difference; 2.50 is 2.5.
      {"assets/a.json", "{\"strength\": 2.50,\n \"type\": \"Tuning\", \"steps\": [1, 5], \"label\": \"x\"}"},
      {"assets/same.json", "{ \"type\" : \"Tuning\" }"},
      {"assets/new.json", "{\"type\": \"Tuning\"}"},
      {"scenes/main.json", "{\"objects\": [{\"name\": \"A\", \"layer\": {\"x\": [1,\n 2]}}]}"},
  };
  // Entries follow file path order, not list order. Lists are compared by index, a number replaced
  // by an object is one entry at that place, and a whole file added or removed has an empty
  // pointer.
  EXPECT_EQ(Lines(DiffContent(*Source(before), *Source(after))),
            (std::vector<std::string>{
                "assets/a.json /steps/1: 2 -> 5",
                "assets/a.json /steps/2: 3 -> ",
                "assets/a.json /label:  -> \"x\"",
                "assets/new.json :  -> (the file)",
                "scenes/main.json /objects/0/layer: 1 -> {\"x\": [1, 2]}",
                "templates/gone.json : (the file) -> ",
            }));
  EXPECT_TRUE(DiffContent(*Source(before), *Source(before)).empty());
}
