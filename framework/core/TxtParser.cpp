/*
 * Splits a file into lines by pulling bytes through a fixed buffer, one line for each step. The
 * first step opens the file and fills the buffer to check for a byte-order mark; later reads
 * happen only when the buffer is used up. Reaching the end or failing finishes the pass, so
 * further steps return false.
 */
#include "framework/core/TxtParser.h"

#include <cerrno>
#include <cstring>
#include <ios>
#include <system_error>
#include <utility>

namespace D_Framework {

namespace {

std::ios_base::failure IoFailure(const std::string& what, const std::string& path, int error) {
  return std::ios_base::failure(what + " '" + path + "': " + std::strerror(error),
                                std::error_code(error, std::generic_category()));
}

}  // namespace

TxtLineEnumerator::TxtLineEnumerator(std::string path) : path_(std::move(path)) {}

bool TxtLineEnumerator::MoveNext() {
  if (state_ == State::Finished) return false;
  if (state_ == State::NotStarted) Open();

  current_.clear();
  int byte = NextByte();
  // Only an end before the first byte means no line is left: "a\nb" still gives "b", while "a\n"
  // gives just "a".
  if (byte == EOF) {
    Close();
    return false;
  }
  while (byte != EOF && byte != '\n' && byte != '\r') {
    current_.push_back(static_cast<char>(byte));
    byte = NextByte();
  }
  // Peeking refills a used-up buffer, so a CR LF pair split across two reads still counts as one
  // terminator.
  if (byte == '\r' && PeekByte() == '\n') NextByte();
  return true;
}

void TxtLineEnumerator::Open() {
  // Once started, a failure leaves the pass finished: it is never retried.
  state_ = State::Finished;
  errno = 0;
  file_.reset(std::fopen(path_.c_str(), "rb"));
  if (!file_) throw IoFailure("Cannot open text file", path_, errno != 0 ? errno : EIO);
  state_ = State::Reading;
  SkipByteOrderMark();
}

void TxtLineEnumerator::SkipByteOrderMark() {
  static constexpr unsigned char kUtf8Bom[] = {0xEF, 0xBB, 0xBF};
  if (!Refill()) return;
  // A read of a regular file returns the whole request unless the file is shorter.
  if (bufferLength_ >= 3 && std::memcmp(buffer_.data(), kUtf8Bom, 3) == 0) bufferPosition_ = 3;
}

int TxtLineEnumerator::NextByte() {
  if (bufferPosition_ == bufferLength_ && !Refill()) return EOF;
  // The buffer holds unsigned bytes, so 0xFF comes back as 255 and cannot be mistaken for EOF.
  return buffer_[bufferPosition_++];
}

int TxtLineEnumerator::PeekByte() {
  if (bufferPosition_ == bufferLength_ && !Refill()) return EOF;
  return buffer_[bufferPosition_];
}

bool TxtLineEnumerator::Refill() {
  if (!file_) return false;
  errno = 0;
  bufferPosition_ = 0;
  bufferLength_ = std::fread(buffer_.data(), 1, buffer_.size(), file_.get());
  if (bufferLength_ == 0 && std::ferror(file_.get())) FailReading();
  return bufferLength_ > 0;
}

void TxtLineEnumerator::Close() {
  file_.reset();
  state_ = State::Finished;
  bufferPosition_ = bufferLength_ = 0;
}

void TxtLineEnumerator::FailReading() {
  // Saved before Close, since closing the file may change errno.
  int error = errno != 0 ? errno : EIO;
  Close();
  throw IoFailure("Cannot read text file", path_, error);
}

LazySequence<std::string> TxtParser::Parse(const std::string& path) const {
  // The lambda holds its own copy of the path, so the sequence may outlive the argument.
  return LazySequence<std::string>(
      [path]() -> std::unique_ptr<IEnumerator<std::string>> { return std::make_unique<TxtLineEnumerator>(path); });
}

}  // namespace D_Framework
