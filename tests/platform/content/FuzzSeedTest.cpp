// The loader fuzz target's seeds stay what they claim to be as the format evolves: the good ones
// load completely, the broken one gives errors.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/content/ContentLoader.h"
#include "tests/platform/content/ContentTestSupport.h"
#include "tests/platform/content/TestTypes.h"
#include "tests/support/TestLog.h"

using namespace engine;
using namespace content_test;

namespace {

// Splits a seed the way the fuzz target does: files separated by lines "%%".
FileList SeedFiles(const std::string& name) {
  std::ifstream in(std::string(KC_SOURCE_DIR) + "/fuzz/corpus/content_loader/" + name);
  std::stringstream text;
  text << in.rdbuf();
  std::string input = text.str();
  EXPECT_FALSE(input.empty()) << name;
  FileList files;
  for (const char* path : {"scenes/s.json", "templates/t.json", "assets/a.json", "assets/b.json"}) {
    size_t split = input.find("\n%%\n");
    files.emplace_back(path, input.substr(0, split));
    if (split == std::string::npos) break;
    input = input.substr(split + 4);
  }
  return files;
}

}  // namespace

TEST(FuzzSeeds, GoodSeedsLoadAndTheBrokenOneDoesNot) {
  testing_support::QuietCapture log;
  TypeRegistry types;
  RegisterTestTypes(types);
  for (const char* good : {"full.txt", "nested.txt"}) {
    ContentLoader loader(types, Source(SeedFiles(good)));
    auto scene = loader.LoadScene("scenes/s.json");
    EXPECT_TRUE(scene.Ok()) << good << "\n" << ToText(scene.errors);
  }
  ContentLoader loader(types, Source(SeedFiles("broken.txt")));
  EXPECT_GE(loader.LoadScene("scenes/s.json").errors.size(), 6u);
}
