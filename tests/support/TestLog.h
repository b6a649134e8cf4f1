#pragma once
// Test helpers for log capture.
#include "platform/core/Log.h"

namespace testing_support {
/// Captures log lines and keeps stderr quiet for the lifetime of the object.
class QuietCapture : public engine::CapturingLogSink {
 public:
  QuietCapture() : previous_(engine::Log::EchoesToStderr()) { engine::Log::SetEchoToStderr(false); }
  ~QuietCapture() override { engine::Log::SetEchoToStderr(previous_); }

 private:
  bool previous_;
};
}  // namespace testing_support
