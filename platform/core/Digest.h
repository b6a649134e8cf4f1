#pragma once
// A 64-bit FNV-1a digest: a stable fingerprint of bytes (content files, a game state) that is the
// same on every machine and build, for telling whether two of them are alike. Not for secrets.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/core/Wrapping.h"

namespace engine {

class Digest {
 public:
  /// Folds `size` bytes at `data` into the digest.
  KC_WRAPS void Add(const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
      value_ ^= bytes[i];
      value_ *= kPrime;
    }
  }
  /// Folds the bytes of `text`, then its length (so "ab","c" differs from "a","bc").
  void Add(std::string_view text) {
    Add(text.data(), text.size());
    AddInt(static_cast<int64_t>(text.size()));
  }
  /// Folds a whole number as its eight little-endian bytes.
  void AddInt(int64_t value) {
    unsigned char bytes[8];
    const auto bits = static_cast<uint64_t>(value);
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
    Add(bytes, sizeof bytes);
  }
  /// Folds a float's bit pattern: digests tell apart values that differ in their last bit.
  void AddFloat(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    AddInt(bits);
  }

  uint64_t Value() const { return value_; }
  /// The digest folded to 32 bits, for short per-item digests.
  uint32_t Value32() const { return static_cast<uint32_t>(value_ ^ (value_ >> 32)); }

 private:
  static constexpr uint64_t kOffset = 14695981039346656037ull;
  static constexpr uint64_t kPrime = 1099511628211ull;
  uint64_t value_ = kOffset;
};

}  // namespace engine
