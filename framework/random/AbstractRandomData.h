#pragma once
// Designer-authored random ranges carried as fields of components.

#include <cstdint>
#include <optional>

#include "framework/random/D_Rng.h"

namespace D_Framework {

/// A min/max pair that draws from the engine's uniform random source, or from a private seeded
/// generator when `useSeed` is set.
template <class T>
class AbstractRandomData {
 public:
  AbstractRandomData() = default;
  /// Copies the authored fields; the copy makes its own generator, from position 0, on first use.
  AbstractRandomData(const AbstractRandomData& other)
      : useSeed(other.useSeed), seed(other.seed), minValue(other.minValue), maxValue(other.maxValue) {}
  AbstractRandomData& operator=(const AbstractRandomData& other) {
    useSeed = other.useSeed;
    seed = other.seed;
    minValue = other.minValue;
    maxValue = other.maxValue;
    rng.reset();
    return *this;
  }
  virtual ~AbstractRandomData() = default;

  /// A value between `minValue` and `maxValue`.
  virtual T GetRandomValue() { return GetRandomValue(minValue, maxValue); }
  /// A value between the given bounds, drawn the way this record draws.
  virtual T GetRandomValue(T _minValue, T _maxValue) = 0;

  /// The record's generator, made with `seed` at position 0 on first use; later changes of
  /// `seed` do not affect it.
  D_Rng& Rng() {
    if (!rng) rng.emplace(seed);
    return *rng;
  }

  /// Authored: draw from the record's own generator instead of the engine's uniform source.
  bool useSeed = false;
  /// Authored: the seed of the record's generator.
  int32_t seed = 0;
  /// Authored: the lower bound.
  T minValue{};
  /// Authored: the upper bound.
  T maxValue{};

 private:
  std::optional<D_Rng> rng;
};

}  // namespace D_Framework
