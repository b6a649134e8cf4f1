/*
 * Checks a text parser that yields a file's lines one at a time, through its lazy range and
 * through the enumerator. Small files with exact bytes are written to a directory of the test's
 * own, parsed, and compared line by line. The later tests follow the file's lifetime: it is opened
 * when iteration begins, not when Parse is called, and closed at the end, on a read error or when
 * the iterator is dropped. Descriptor counts from /proc show that nothing stays open.
 */
#include "framework/core/TxtParser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ios>
#include <iterator>
#include <ranges>
#include <string>
#include <vector>

using D_Framework::IParser;
using D_Framework::TxtLineEnumerator;
using D_Framework::TxtParser;

// Parsed lines must work with the standard range algorithms; an input range promises a single pass
// per iterator.
static_assert(std::ranges::input_range<D_Framework::LazySequence<std::string>>);

namespace {

namespace fs = std::filesystem;

/// Number of file descriptors this process holds open now.
int OpenDescriptorCount() {
  // Listing the directory itself holds a descriptor, which is counted in each call. Only the
  // difference between two counts therefore has a meaning.
  int count = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

class TxtParserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the path, so tests of this fixture running side by side do not
    // remove each other's files.
    directory_ = fs::temp_directory_path() /
                 ("kc_txtparser_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(directory_);
  }
  void TearDown() override { fs::remove_all(directory_); }

  std::string WriteFile(const std::string& name, const std::string& bytes) {
    fs::path path = directory_ / name;
    // Binary mode keeps CR and LF as given. The stream is a temporary, so the bytes are flushed
    // and the file closed before the path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }

  std::vector<std::string> ReadAll(const std::string& path) {
    std::vector<std::string> lines;
    for (const std::string& line : parser_.Parse(path)) lines.push_back(line);
    return lines;
  }

  fs::path directory_;
  TxtParser parser_;
};

}  // namespace

TEST_F(TxtParserTest, SplitsAtEveryKindOfLineEnd) {
  using Lines = std::vector<std::string>;
  struct Case {
    const char* name;
    std::string bytes;
    Lines expected;
  };
  // The mixed case traced: CR LF ends "a", the lone CR ends an empty line, LF ends "b", and "c"
  // ends with the file. A final terminator adds no empty line after it.
  const Case cases[] = {
      {"empty file", "", {}},
      {"two LF-ended lines", "first\nsecond\n", {"first", "second"}},
      {"no final terminator", "first\nsecond", {"first", "second"}},
      {"two LFs in a row", "a\n\nb\n", {"a", "", "b"}},
      {"only a terminator", "\n", {""}},
      {"CR", "a\rb\r", {"a", "b"}},
      {"CR LF", "a\r\nb\r\n", {"a", "b"}},
      {"CR then LF is one end, LF then CR two", "a\n\rb", {"a", "", "b"}},
      {"mixed", "a\r\n\rb\nc", {"a", "", "b", "c"}},
      {"byte-order mark skipped", "\xEF\xBB\xBFgoal\n", {"goal"}},
      {"only a byte-order mark", "\xEF\xBB\xBF", {}},
      {"byte-order mark only at the start", "\xEF\xBB\xBF\xEF\xBB\xBFx", {"\xEF\xBB\xBFx"}},
      {"partial mark is text", "\xEF\xBB", {"\xEF\xBB"}},
      {"UTF-8 passes through", "Tor! \xE2\x9A\xBD\n", {"Tor! \xE2\x9A\xBD"}},
  };
  for (const Case& c : cases) {
    std::string path = WriteFile("case.txt", c.bytes);
    EXPECT_EQ(ReadAll(path), c.expected) << c.name;
  }
}

TEST_F(TxtParserTest, LinesLongerThanTheReadBufferAndCrLfAcrossItsEdge) {
  // 40000 bytes need three reads of 16 KiB, so one line has to be joined from several buffers.
  std::string longLine(40000, 'x');
  EXPECT_EQ(ReadAll(WriteFile("long.txt", longLine + "\n" + longLine)), (std::vector<std::string>{longLine, longLine}));
  // CR is the last byte of the first 16 KiB read and LF the first of the next: still one line end.
  std::string edge(16 * 1024 - 1, 'y');
  // If the CR were forgotten between the two reads, the LF would end a second, empty line before
  // "z".
  EXPECT_EQ(ReadAll(WriteFile("edge.txt", edge + "\r\nz")), (std::vector<std::string>{edge, "z"}));
}

TEST_F(TxtParserTest, ParseIsLazyAndEveryBeginReopensTheFile) {
  std::string path = (directory_ / "later.txt").string();
  const IParser<std::string>& parser = parser_;
  auto lines = parser.Parse(path);  // the file does not exist yet: nothing is read here
  WriteFile("later.txt", "one\ntwo\n");

  std::vector<std::string> first;
  std::ranges::copy(lines, std::back_inserter(first));
  // The same range object is walked again after the rewrite; lines kept from the first walk would
  // show up in `second`.
  WriteFile("later.txt", "three\n");
  std::vector<std::string> second;
  for (const std::string& line : lines) second.push_back(line);

  EXPECT_EQ(first, (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(second, (std::vector<std::string>{"three"}));
}

TEST_F(TxtParserTest, UnopenablePathThrowsAtTheFirstStep) {
  std::string missing = (directory_ / "missing.txt").string();
  auto lines = parser_.Parse(missing);  // no throw here
  // The failure comes from begin(), before any line is read, and its message has to name the path.
  try {
    auto it = lines.begin();
    FAIL() << "opened a missing file";
  } catch (const std::ios_base::failure& error) {
    EXPECT_NE(std::string(error.what()).find(missing), std::string::npos) << error.what();
  }
}

TEST_F(TxtParserTest, FileIsClosedAtTheEndOnAbandonAndOnReadErrors) {
  std::string longFile;
  // About 8.9 KB, less than one 16 KiB read. The enumerator must still report itself open while it
  // hands out buffered lines and close only at the step that finds no more.
  for (int i = 0; i < 1000; ++i) longFile += "line " + std::to_string(i) + "\n";
  std::string path = WriteFile("long.txt", longFile);

  TxtLineEnumerator toEnd(path);
  EXPECT_FALSE(toEnd.IsOpen());  // not started
  int count = 0;
  while (toEnd.MoveNext()) {
    EXPECT_TRUE(toEnd.IsOpen());
    ++count;
  }
  EXPECT_EQ(count, 1000);
  EXPECT_FALSE(toEnd.IsOpen());
  EXPECT_FALSE(toEnd.MoveNext());  // finished stays finished

  TxtLineEnumerator empty(WriteFile("empty.txt", ""));
  EXPECT_FALSE(empty.MoveNext());
  EXPECT_FALSE(empty.IsOpen());

  // Reading a directory opens but fails on the first read: the error passes on, the file closes.
  TxtLineEnumerator directory(directory_.string());
  EXPECT_THROW(directory.MoveNext(), std::ios_base::failure);
  EXPECT_FALSE(directory.IsOpen());
  EXPECT_FALSE(directory.MoveNext());
}

TEST_F(TxtParserTest, RangeReleasesItsDescriptorWhenDoneOrAbandoned) {
  std::string longFile;
  for (int i = 0; i < 1000; ++i) longFile += "row\n";
  std::string path = WriteFile("long.txt", longFile);
  auto lines = parser_.Parse(path);
  // Taken after Parse but before begin(), so the one extra descriptor counted below belongs to the
  // iterator.
  const int before = OpenDescriptorCount();

  {
    auto it = lines.begin();
    ASSERT_EQ(*it, "row");
    EXPECT_EQ(OpenDescriptorCount(), before + 1);
  }  // abandoned after the first line
  EXPECT_EQ(OpenDescriptorCount(), before);

  for (const std::string& line : lines) {
    // Leaving the loop early destroys its hidden iterator, which has to close the file with most
    // rows unread.
    if (line == "row") break;
  }
  EXPECT_EQ(OpenDescriptorCount(), before);

  auto it = lines.begin();
  while (it != lines.end()) ++it;
  EXPECT_EQ(OpenDescriptorCount(), before);  // closed by the end of the file, iterator still alive

  // The read error leaves the loop as an exception; unwinding must release the descriptor too.
  EXPECT_THROW(for ([[maybe_unused]] const std::string& line
                    : parser_.Parse(directory_.string())){},
               std::ios_base::failure);
  EXPECT_EQ(OpenDescriptorCount(), before);
}
