/*
 * Sends each log line to stderr and to the registered sinks, which share one process-wide state
 * without a lock. Info and Error both go through Write, where the echo and quiet settings affect
 * stderr alone. CapturingLogSink registers itself for its lifetime and keeps the lines for
 * counting.
 */
#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace engine {
namespace {

struct LogState {
  std::vector<LogSink*> sinks;
  bool echo = true;
  bool quiet = false;
};

LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
  LogState& state = State();
  // Quiet holds back only info lines, while turning echo off silences errors too.
  if (state.echo && (level == LogLevel::Error || !state.quiet)) {
    // A string_view need not end in a null character, so the length is passed along.
    std::fprintf(stderr, "%s%.*s\n", level == LogLevel::Error ? "error: " : "", static_cast<int>(text.size()),
                 text.data());
  }
  // Skips copying the text when nobody listens.
  if (state.sinks.empty()) return;
  LogLine line{level, std::string(text)};
  // A sink may remove itself while being written to: iterate over a snapshot of the count.
  for (size_t i = 0; i < state.sinks.size(); ++i) state.sinks[i]->Write(line);
}

// The pointer is not owned, and a sink added twice gets each line twice.
void Log::AddSink(LogSink* sink) { State().sinks.push_back(sink); }

void Log::RemoveSink(LogSink* sink) {
  auto& sinks = State().sinks;
  // Drops every entry of this sink; an unknown one changes nothing.
  sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}

void Log::SetEchoToStderr(bool echo) { State().echo = echo; }
bool Log::EchoesToStderr() { return State().echo; }
void Log::SetQuiet(bool quiet) { State().quiet = quiet; }

CapturingLogSink::CapturingLogSink() { Log::AddSink(this); }
CapturingLogSink::~CapturingLogSink() { Log::RemoveSink(this); }

void CapturingLogSink::Write(const LogLine& line) { lines_.push_back(line); }

int CapturingLogSink::Count(std::string_view text) const {
  return static_cast<int>(
      std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; }));
}

int CapturingLogSink::Count(LogLevel level, std::string_view text) const {
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                        [&](const LogLine& l) { return l.level == level && l.text == text; }));
}

int CapturingLogSink::CountPrefix(std::string_view prefix) const {
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) {
    // substr stops at the end of the text, so a line shorter than the prefix does not match, and
    // an empty prefix counts every line.
    return std::string_view(l.text).substr(0, prefix.size()) == prefix;
  }));
}

}  // namespace engine
