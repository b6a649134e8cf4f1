#pragma once
// The engine log: info and error lines to stderr and to any number of sinks.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Error };

/// One line written to the log.
struct LogLine {
  LogLevel level = LogLevel::Info;
  std::string text;
};

/// Receives every line written to the log while it is added.
class LogSink {
 public:
  virtual ~LogSink() = default;
  /// Called once per line, on the main thread, after the line was written to stderr.
  virtual void Write(const LogLine& line) = 0;
};

/// Keeps every line it receives; tests read them back.
class CapturingLogSink : public LogSink {
 public:
  /// Adds itself to the log; removes itself when destroyed.
  CapturingLogSink();
  ~CapturingLogSink() override;
  CapturingLogSink(const CapturingLogSink&) = delete;
  CapturingLogSink& operator=(const CapturingLogSink&) = delete;

  void Write(const LogLine& line) override;
  /// The lines received so far, oldest first.
  const std::vector<LogLine>& Lines() const { return lines_; }
  /// How many received lines equal `text` exactly (and have `level`, if given).
  int Count(std::string_view text) const;
  int Count(LogLevel level, std::string_view text) const;
  /// How many received lines start with `prefix`.
  int CountPrefix(std::string_view prefix) const;
  /// True when some received line equals `text`.
  bool Contains(std::string_view text) const { return Count(text) > 0; }
  void Clear() { lines_.clear(); }

 private:
  std::vector<LogLine> lines_;
};

/// The process-wide log. Everything runs on one thread: nothing here is locked.
class Log {
 public:
  /// Writes an info line.
  static void Info(std::string_view text);
  /// Writes an error line.
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);

  static void AddSink(LogSink* sink);
  static void RemoveSink(LogSink* sink);
  /// Whether lines also go to stderr (on by default). Off only where a sink takes them instead:
  /// tests, the balance sweep's workers.
  static void SetEchoToStderr(bool echo);
  static bool EchoesToStderr();
  /// `--quiet`: info lines stay off stderr; error lines reach it whatever this says.
  static void SetQuiet(bool quiet);
};

}  // namespace engine
