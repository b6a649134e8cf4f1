#pragma once
// The engine's uniform random source, seedable for repeatable runs (`--seed`).

#include <cstdint>
#include <random>

namespace engine {

/// Uniform random numbers. Float ranges include both ends; integer ranges exclude the maximum.
class UniformRandom {
 public:
  /// Restarts the sequence from `seed`.
  static void Seed(uint32_t seed);
  /// A float in [0, 1], both ends included.
  static float Value();
  /// A float in [min, max], both ends included (min > max is accepted and swapped).
  static float Range(float min, float max);
  /// An integer in [min, max), the maximum excluded; min when max <= min.
  static int Range(int min, int max);

 private:
  static std::mt19937& Generator();
};

}  // namespace engine
