#pragma once
// Line-by-line reading of UTF-8 text files.

#include <array>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

#include "framework/core/IParser.h"

namespace D_Framework {

/// One pass over the lines of a text file. The file is opened by the first MoveNext and closed
/// at the end of the file, on a read error or when the enumerator is destroyed.
class TxtLineEnumerator final : public IEnumerator<std::string> {
 public:
  /// Prepares a pass over the file at `path`; opens nothing yet.
  explicit TxtLineEnumerator(std::string path);

  /// Reads the next line (terminator removed). Throws std::ios_base::failure, naming the path,
  /// when the file cannot be opened or a read fails; the file is closed before the throw.
  bool MoveNext() override;
  /// The line read by the last successful MoveNext.
  const std::string& Current() const override { return current_; }
  /// Whether the file is open now (only between the first step and the end of the pass).
  bool IsOpen() const { return file_ != nullptr; }

 private:
  enum class State { NotStarted, Reading, Finished };
  struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };

  void Open();
  void SkipByteOrderMark();
  /// The next byte (0..255), or EOF at the end of the file.
  int NextByte();
  /// The next byte without consuming it, or EOF.
  int PeekByte();
  bool Refill();
  void Close();
  [[noreturn]] void FailReading();

  std::string path_;
  std::unique_ptr<std::FILE, FileCloser> file_;
  std::string current_;
  State state_ = State::NotStarted;
  std::array<unsigned char, 16 * 1024> buffer_{};
  std::size_t bufferPosition_ = 0;
  std::size_t bufferLength_ = 0;
};

/// Parses text files into their lines. Lines end at LF, CR or CR LF; a UTF-8 byte-order mark is
/// skipped; a final terminator does not start an empty last line.
class TxtParser final : public IParser<std::string> {
 public:
  /// The lines of the file at `path`. Each begin() of the result opens the file afresh; a file
  /// that cannot be opened throws std::ios_base::failure there, not here.
  LazySequence<std::string> Parse(const std::string& path) const override;
};

}  // namespace D_Framework
