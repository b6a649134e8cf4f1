#pragma once
// Whole `kickchain run`s inside a test: a preference file of the test's own, and the run's
// stdout read back as the summary's `key: value` lines.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "app/RunCommand.h"

namespace testing_support {

/// A preference file in the temp folder, named for this process; gone, with its journal files,
/// before and after.
class TemporaryPrefsFile {
 public:
  explicit TemporaryPrefsFile(const std::string& prefix)
      : path_(std::filesystem::temp_directory_path() / (prefix + "_" + std::to_string(getpid()) + ".sqlite")) {
    Remove();
  }
  ~TemporaryPrefsFile() { Remove(); }
  TemporaryPrefsFile(const TemporaryPrefsFile&) = delete;
  TemporaryPrefsFile& operator=(const TemporaryPrefsFile&) = delete;

  /// The file's path.
  const std::filesystem::path& Path() const { return path_; }

 private:
  void Remove() {
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path_.string() + suffix);
  }

  std::filesystem::path path_;
};

/// What a headless run printed and returned.
struct HeadlessRunResult {
  int exitCode = -1;
  std::string output;                          // the whole of stdout
  std::map<std::string, std::string> summary;  // the summary's lines by key
};

/// Runs the command as `options` say, with stdout captured.
inline HeadlessRunResult RunHeadlessCaptured(const app::RunOptions& options) {
  HeadlessRunResult result;
  testing::internal::CaptureStdout();
  result.exitCode = app::RunHeadless(options);
  result.output = testing::internal::GetCapturedStdout();
  std::istringstream out(result.output);
  for (std::string line; std::getline(out, line);) {
    const size_t colon = line.find(": ");
    if (colon != std::string::npos) result.summary[line.substr(0, colon)] = line.substr(colon + 2);
  }
  return result;
}

}  // namespace testing_support
