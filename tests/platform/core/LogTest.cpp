/*
 * Checks that quiet mode keeps info lines off stderr but lets errors through, and that sinks
 * receive both.
 */
#include "platform/core/Log.h"

#include <gtest/gtest.h>

namespace {

// What one info and one error line put on stderr, with --quiet's setting as given.
std::string StderrOfBothLevels(bool quiet) {
  engine::Log::SetQuiet(quiet);
  testing::internal::CaptureStderr();
  engine::Log::Info("an info line");
  engine::Log::Error("an error line");
  std::string written = testing::internal::GetCapturedStderr();
  // Quiet is global, so it is switched off again for later tests.
  engine::Log::SetQuiet(false);
  return written;
}

TEST(Log, QuietLeavesOutInfoLinesButNeverErrors) {
  ASSERT_TRUE(engine::Log::EchoesToStderr());
  EXPECT_EQ(StderrOfBothLevels(false), "an info line\nerror: an error line\n");
  EXPECT_EQ(StderrOfBothLevels(true), "error: an error line\n");
}

TEST(Log, SinksReceiveEveryLineWhateverQuietSays) {
  // The sink has to exist before the lines are written to receive them.
  engine::CapturingLogSink sink;
  StderrOfBothLevels(true);
  EXPECT_EQ(sink.Count(engine::LogLevel::Info, "an info line"), 1);
  EXPECT_EQ(sink.Count(engine::LogLevel::Error, "an error line"), 1);
}

}  // namespace
