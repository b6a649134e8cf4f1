// content/FORMAT.md stays true to the content and the program: every content file it names
// exists, every type its examples write is registered, and every example it says comes from a
// shipped file is a copy of lines of that file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameRun.h"
#include "platform/content/TypeRegistry.h"

namespace {

const std::filesystem::path kContent = std::filesystem::path(KC_SOURCE_DIR) / "content";

// A file that cannot be opened yields an empty string instead of an error, so a caller that needs
// the file has to check for that.
std::string ReadFile(const std::filesystem::path& path) {
  std::ostringstream text;
  text << std::ifstream(path).rdbuf();
  return text.str();
}

// Only the end strips a carriage return, so lines with Windows and Unix endings compare equal. A
// line of blanks alone becomes empty.
std::string Trim(const std::string& line) {
  const size_t first = line.find_first_not_of(" \t");
  const size_t last = line.find_last_not_of(" \t\r");
  return first == std::string::npos ? "" : line.substr(first, last - first + 1);
}

// A newline at the very end of the text adds no empty last line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

/// A ```json block of the page, with the shipped file the text just before it names, if any.
struct Example {
  std::string text;
  std::string from;  ///< "templates/level_2.json" when the paragraph before ends "From `...`:"
  int line = 0;
};

// Walks the page line by line; a block opens only at a line that is exactly the json fence and
// closes at a bare one.
std::vector<Example> JsonExamples(const std::string& page) {
  std::vector<Example> examples;
  const std::vector<std::string> lines = Lines(page);
  // The first group is the path without its backticks, and the closing anchor accepts it only at
  // the end of the line.
  const std::regex from(R"(`((scenes|templates|assets)/[^`]+\.json)`:\s*$)");
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] != "```json") continue;
    Example example;
    // Counted from 1 as editors do, so a failure message points at the opening fence.
    example.line = static_cast<int>(i) + 1;
    std::smatch match;
    // The source line must stand two lines above the fence with one empty line between; otherwise
    // the example counts as having no source.
    if (i >= 2 && lines[i - 1].empty() && std::regex_search(lines[i - 2], match, from)) example.from = match[1];
    // Advances the outer loop's index too, so the search resumes after the closing fence. A block
    // that is never closed runs to the end of the page.
    for (++i; i < lines.size() && lines[i] != "```"; ++i) example.text += lines[i] + "\n";
    examples.push_back(example);
  }
  return examples;
}

class FormatDocTest : public ::testing::Test {
 protected:
  FormatDocTest() : page(ReadFile(kContent / "FORMAT.md")) { app::RegisterContentTypes(types); }
  std::string page;
  engine::TypeRegistry types;
};

TEST_F(FormatDocTest, EveryContentFileThePageNamesExists) {
  const std::regex path(R"(\b((scenes|templates|assets)/[A-Za-z0-9_./-]+\.json))");
  int named = 0;
  for (std::sregex_iterator it(page.begin(), page.end(), path), end; it != end; ++it, ++named)
    EXPECT_TRUE(std::filesystem::is_regular_file(kContent / (*it)[1].str())) << (*it)[1] << " is named but not shipped";
  // Without a minimum, an empty page or a pattern that matches nothing would pass. Repeated
  // mentions count each time.
  EXPECT_GT(named, 10);
}

TEST_F(FormatDocTest, EveryTypeTheExamplesWriteIsRegistered) {
  const std::regex type(R"re("type":\s*"([^"]+)")re");
  // The slash is excluded so that a component written as a path is not taken for a type name.
  const std::regex call(R"re("component":\s*"([^"/]+)",\s*"operation")re");
  std::set<std::string> seen;
  for (const Example& example : JsonExamples(page)) {
    for (const std::regex* pattern : {&type, &call})
      for (std::sregex_iterator it(example.text.begin(), example.text.end(), *pattern), end; it != end; ++it) {
        const std::string name = (*it)[1];
        seen.insert(name);
        EXPECT_NE(types.FindType(name), nullptr)
            << "FORMAT.md line " << example.line << ": " << name << " is not a type";
      }
  }
  // Shows that the patterns really found types, since the loop above passes when it finds none.
  for (const char* expected : {"Level", "LevelKickController", "UpgradeValueStorage", "KickData", "TargetController"})
    EXPECT_TRUE(seen.count(expected)) << expected << " is not shown in any example";
}

TEST_F(FormatDocTest, ExamplesSaidToComeFromAShippedFileAreCopiesOfItsLines) {
  int copies = 0;
  for (const Example& example : JsonExamples(page)) {
    if (example.from.empty()) continue;
    ++copies;
    const std::string file = ReadFile(kContent / example.from);
    ASSERT_FALSE(file.empty()) << example.from;
    std::vector<std::string> fileLines;
    for (const std::string& line : Lines(file)) fileLines.push_back(Trim(line));
    for (const std::string& line : Lines(example.text)) {
      std::string wanted = Trim(line);
      // A line such as "speed": 3, ... is cut to the part before the dots and trimmed again. The
      // size test leaves a line of bare dots to the next check.
      if (wanted.size() > 3 && wanted.ends_with("...")) wanted = Trim(wanted.substr(0, wanted.size() - 3));
      if (wanted.empty() || wanted == "...") continue;  // an elision, of lines or of a line's end
      bool found = false;
      // Matching part of a line is enough, and the order of the lines is not compared.
      for (const std::string& shipped : fileLines) found = found || shipped.find(wanted) != std::string::npos;
      EXPECT_TRUE(found) << "FORMAT.md line " << example.line << ": \"" << wanted << "\" is not in " << example.from;
    }
  }
  EXPECT_GE(copies, 6);
}

}  // namespace
