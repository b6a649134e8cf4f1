#include "platform/core/UniformRandom.h"

#include "platform/core/Wrapping.h"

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

KC_WRAPS int UniformRandom::Range(int min, int max) {
  if (max <= min) return min;
  const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(max) - min);
  // Lemire's nearly divisionless method, written out instead of std::uniform_int_distribution,
  // whose draws differ between standard libraries: the page (libc++) must draw what the desktop
  // (libstdc++, which uses this same method) draws, or a recorded play would not replay.
  uint64_t product = uint64_t{Generator()()} * span;
  uint32_t low = static_cast<uint32_t>(product);
  if (low < span) {
    const uint32_t threshold = (0u - span) % span;
    while (low < threshold) {
      product = uint64_t{Generator()()} * span;
      low = static_cast<uint32_t>(product);
    }
  }
  return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(product >> 32));
}

}  // namespace engine
