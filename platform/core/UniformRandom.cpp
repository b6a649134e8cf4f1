/*
 * Draws floats and integers from one shared generator that starts from seed 0, so every draw moves
 * the sequence on for later callers of either kind.
 */
#include "platform/core/UniformRandom.h"

namespace engine {

std::mt19937& UniformRandom::Generator() {
  static std::mt19937 generator(0u);
  return generator;
}

void UniformRandom::Seed(uint32_t seed) { Generator().seed(seed); }

float UniformRandom::Value() {
  // 24 random bits over 2^24 - 1 steps: 0 and 1 are both reachable.
  uint32_t bits = Generator()() >> 8;
  return static_cast<float>(bits) / 16777215.0f;
}

float UniformRandom::Range(float min, float max) {
  if (min > max) std::swap(min, max);
  float v = min + (max - min) * Value();
  // Rounding in the line above can land just past max.
  return v > max ? max : v;
}

int UniformRandom::Range(int min, int max) {
  if (max <= min) return min;
  // Widened to 64 bits because a span such as -2000000000 to 2000000000 overflows int but fits
  // uint32_t.
  uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(max) - min);
  std::uniform_int_distribution<uint32_t> dist(0, span - 1);
  return static_cast<int>(static_cast<int64_t>(min) + dist(Generator()));
}

}  // namespace engine
